// Receipts laid out by the facade: the line width, word wrap, rows in
// columns, rules, text size, inverted text, QR options, cut kinds and the
// memory output.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Tillvox.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Text.h"

namespace tillvox {

using namespace tillvoxstr;

namespace {

uint16_t CodePageNumber(TCodePage page) {
  static constexpr uint16_t kNumbers[] = {1252, 437, 850, 858, 860};
  return page <= cpPC860 ? kNumbers[page] : 1252;
}

// Breaks one paragraph (no line ends) of single-byte text into lines of at
// most width bytes: at the last space that fits, or inside a word longer
// than the line. The spaces where a line breaks are dropped, as are spaces
// at a line's end.
void WrapParagraph(std::string_view text, size_t width, std::vector<std::string_view>& lines) {
  const auto trimmed = [](std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  size_t pos = 0;
  bool any = false;
  while (true) {
    if (any) {
      while (pos < text.size() && text[pos] == ' ') ++pos;
    }
    if (pos >= text.size()) break;
    any = true;
    if (text.size() - pos <= width) {
      lines.push_back(trimmed(text.substr(pos)));
      break;
    }
    const std::string_view window = text.substr(pos, width + 1);
    const size_t space = window.rfind(' ');
    if (space == std::string_view::npos || trimmed(window.substr(0, space)).empty()) {
      lines.push_back(text.substr(pos, width));  // a word longer than the line
      pos += width;
    } else {
      lines.push_back(trimmed(window.substr(0, space)));
      pos += space + 1;
    }
  }
  if (!any) lines.push_back({});  // an empty paragraph is an empty line
}

// Every paragraph of the text wrapped; CR LF, CR and LF end a paragraph.
void Wrap(std::string_view text, size_t width, std::vector<std::string_view>& lines) {
  if (width == 0) width = 1;
  while (true) {
    const size_t end = text.find_first_of("\r\n");
    WrapParagraph(text.substr(0, end), width, lines);
    if (end == std::string_view::npos) break;
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crlf ? 2 : 1));
  }
}

void Pad(std::string& out, std::string_view piece, size_t width, TAlignment alignment) {
  const size_t gap = width > piece.size() ? width - piece.size() : 0;
  size_t before = 0;
  if (alignment == taRightJustify) before = gap;
  if (alignment == taCenter) before = gap / 2;
  out.append(before, ' ');
  out += piece;
  out.append(gap - before, ' ');
}

// What a row of columns needs: every fixed width, one space between
// columns and at least one character for each column of width 0.
size_t NeededWidth(const std::vector<TColumn>& columns) {
  size_t need = columns.empty() ? 0 : columns.size() - 1;
  for (const TColumn& c : columns) need += c.Width == 0 ? 1 : c.Width;
  return need;
}

std::string WidthList(const std::vector<TColumn>& columns) {
  std::string list;
  for (const TColumn& c : columns) {
    if (!list.empty()) list += ", ";
    list += std::to_string(c.Width);
  }
  return list;
}

const char* CutName(TCutKind kind) { return kind == ckFull ? "total" : "parcial"; }

// A memory output: every write appended to a buffer the facade shares.
class TMemoryStream : public TStream {
 public:
  explicit TMemoryStream(std::shared_ptr<std::string> bytes) : bytes_(std::move(bytes)) {}
  int64_t Write(const void* buffer, int64_t count) override {
    bytes_->append(static_cast<const char*>(buffer), static_cast<size_t>(count));
    return count;
  }
  int64_t Read(void* /*buffer*/, int64_t /*count*/) override { return 0; }
  std::string DeviceName() const override { return "<memória>"; }

 private:
  std::shared_ptr<std::string> bytes_;
};

}  // namespace

uint8_t TTillvox::Columns() const {
  const uint8_t chars = driver_->GetCharsPerLine(font_width_);
  return static_cast<uint8_t>(chars / std::max<uint8_t>(1, text_size_.Width));
}

void TTillvox::PrintWrapped(const std::string& text, uint8_t lineBreaks) {
  std::string converted;
  Utf8ToCodePage(text, CodePageNumber(code_page_), converted);
  std::vector<std::string_view> lines;
  Wrap(converted, Columns(), lines);
  std::string line = std::move(layout_buffer_);
  for (size_t i = 0; i < lines.size(); ++i) {
    line.assign(lines[i]);
    driver_->PrintText(line, i + 1 < lines.size() ? 1 : lineBreaks);
  }
  layout_buffer_ = std::move(line);
}

void TTillvox::CheckColumnsFit(const std::vector<TColumn>& columns) const {
  const size_t need = NeededWidth(columns);
  const uint8_t line = Columns();
  if (need > line) {
    throw Exception(FormatMessage(SColumnsTooWide.Value(), WidthList(columns), line,
                                  GetDriverName(), static_cast<int>(need)));
  }
}

void TTillvox::SetColumns(const std::vector<TColumn>& columns) {
  CheckColumnsFit(columns);
  columns_ = columns;
}

void TTillvox::PrintRow(const std::vector<std::string>& cells) {
  if (columns_.empty()) throw Exception(SNoColumns.Value());
  if (cells.size() != columns_.size()) {
    throw Exception(FormatMessage(SCellCount.Value(), static_cast<int>(cells.size()),
                                  static_cast<int>(columns_.size())));
  }
  // The line may have narrowed since SetColumns (a wider font, a text size).
  CheckColumnsFit(columns_);
  const size_t count = columns_.size();
  const size_t line = Columns();
  size_t fixed = count - 1;
  size_t shared = 0;
  for (const TColumn& c : columns_) {
    fixed += c.Width;
    if (c.Width == 0) ++shared;
  }
  // The rest of the line goes to the columns of width 0, the first ones
  // taking the odd characters.
  const size_t rest = line - fixed;
  std::vector<size_t> widths(count);
  size_t zeroIndex = 0;
  for (size_t i = 0; i < count; ++i) {
    if (columns_[i].Width != 0) {
      widths[i] = columns_[i].Width;
    } else {
      widths[i] = rest / shared + (zeroIndex < rest % shared ? 1 : 0);
      ++zeroIndex;
    }
  }

  std::vector<std::string> converted(count);
  std::vector<std::vector<std::string_view>> pieces(count);
  size_t rows = 1;
  for (size_t i = 0; i < count; ++i) {
    Utf8ToCodePage(cells[i], CodePageNumber(code_page_), converted[i]);
    // A line end inside a cell is a break inside its column.
    Wrap(converted[i], widths[i], pieces[i]);
    rows = std::max(rows, pieces[i].size());
  }
  std::string out = std::move(layout_buffer_);
  for (size_t r = 0; r < rows; ++r) {
    out.clear();
    for (size_t i = 0; i < count; ++i) {
      if (i > 0) out += ' ';
      Pad(out, r < pieces[i].size() ? pieces[i][r] : std::string_view(), widths[i],
          columns_[i].Alignment);
    }
    driver_->PrintText(out, 1);
  }
  layout_buffer_ = std::move(out);
}

void TTillvox::PrintRule(TRuleStyle style) {
  // The DOS tables have the box-drawing lines ─ and ═; Windows-1252 has not.
  const bool box = code_page_ != cpWindows1252;
  char c = style == rsDouble ? '=' : '-';
  if (box) c = style == rsDouble ? '\xcd' : '\xc4';
  std::string line = std::move(layout_buffer_);
  line.assign(Columns(), c);
  driver_->PrintText(line, 1);
  layout_buffer_ = std::move(line);
}

void TTillvox::CheckTextSize(uint8_t width, uint8_t height) const {
  if (width < 1 || width > 8 || height < 1 || height > 8) {
    throw Exception(FormatMessage(STextSizeRange.Value(), width, height));
  }
  const TTextSizeLimits limits = driver_->GetTextSizeLimits(font_width_);
  if (width > limits.Width || height > limits.Height) {
    throw Exception(FormatMessage(SNoTextSize.Value(), GetDriverName(), width, height, limits.Width,
                                  limits.Height));
  }
}

void TTillvox::SetTextSize(uint8_t width, uint8_t height) {
  CheckTextSize(width, height);
  driver_->SetTextSize(width, height);
  text_size_ = {width, height};
}

void TTillvox::CheckInverted() const {
  if (!driver_->HasInverted()) {
    throw Exception(FormatMessage(SNoInverted.Value(), GetDriverName()));
  }
}

void TTillvox::SetInverted(bool inverted) {
  CheckInverted();
  driver_->SetInverted(inverted);
  inverted_ = inverted;
}

void TTillvox::CheckQRCodeOptions(const std::string& /*data*/,
                                  const TQRCodeOptions& options) const {
  CheckQRCode();
  if (!driver_->ModelCapabilities().QRModuleSize) {
    // The level is the only option of a model that prints its own size.
    if (options.ModuleSize == 0) return;
    throw Exception(FormatMessage(SQRModuleFixed.Value(), GetDriverName(), options.ModuleSize));
  }
  const TQRModuleRange range = driver_->GetQRModuleRange();
  if (range.Max == 0) {
    // Without options the model prints as PrintQRCode(data) does.
    if (options.ModuleSize == 0 && options.Level == qlLevelL) return;
    throw Exception(FormatMessage(SNoQROptions.Value(), GetDriverName()));
  }
  const uint8_t size = options.ModuleSize;
  const uint8_t step = std::max<uint8_t>(1, range.Step);
  if (size != 0 && (size < range.Min || size > range.Max || (size - range.Min) % step != 0)) {
    throw Exception(FormatMessage(SQRModuleRange.Value(), GetDriverName(), size, range.Min,
                                  range.Max, step, step));
  }
}

void TTillvox::PrintQRCode(const std::string& data, const TQRCodeOptions& options) {
  CheckQRCodeOptions(data, options);
  if (driver_->ModelCapabilities().QRModuleSize && driver_->GetQRModuleRange().Max == 0) {
    driver_->PrintQRCode(data);
    return;
  }
  driver_->PrintQRCodeWithOptions(data, options);
}

void TTillvox::CheckCutKind(TCutKind kind) const {
  const uint8_t kinds = driver_->GetCutKinds();
  if ((kinds & (1u << kind)) != 0) return;
  std::string has;
  if ((kinds & (1u << ckFull)) != 0) has = "corte total";
  if ((kinds & (1u << ckPartial)) != 0) has = "corte parcial";
  if (has.empty()) has = "nenhum corte (não tem guilhotina)";
  throw Exception(FormatMessage(SNoCutKind.Value(), GetDriverName(), CutName(kind), has));
}

void TTillvox::CutPaper(TCutKind kind) {
  CheckCutKind(kind);
  driver_->CutPaperAs(kind);
}

void TTillvox::OpenMemory() {
  auto bytes = std::make_shared<std::string>();
  driver_->OpenStream(std::make_unique<TMemoryStream>(bytes));
  memory_ = std::move(bytes);
}

const std::string& TTillvox::GetMemoryBytes() const {
  static const std::string kNone;
  return memory_ ? *memory_ : kNone;
}

void TTillvox::ResetLayoutState() {
  text_size_ = {};
  inverted_ = false;
}

}  // namespace tillvox
