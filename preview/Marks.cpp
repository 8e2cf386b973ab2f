// What the preview writes on the receipt beside the print: cuts, the
// drawer, and the problems it found in the bytes, in words the user reads.
#include <algorithm>
#include <cmath>

#include "platform/Format.h"
#include "preview/Interpreter.h"

namespace tillvox::preview::detail {

TResourceString STruncated("tillvoxpreview.struncated",
                           "pré-visualização interrompida: recibo com mais de 2 m");
TResourceString SUnknownCommand("tillvoxpreview.sunknowncommand", "comando desconhecido: %s");
TResourceString SIncomplete("tillvoxpreview.sincomplete", "comando incompleto: %s");
TResourceString SInvalidParameter("tillvoxpreview.sinvalidparameter", "parâmetro inválido: %s");
TResourceString SFullCut("tillvoxpreview.sfullcut", "corte total");
TResourceString SPartialCut("tillvoxpreview.spartialcut", "corte parcial");
TResourceString SDrawer("tillvoxpreview.sdrawer", "gaveta acionada");
TResourceString SReverseFeed("tillvoxpreview.sreversefeed", "avanço reverso não desenhado: %s");
TResourceString SNationalSet("tillvoxpreview.snationalset",
                             "conjunto internacional %d não desenhado");
TResourceString SCodeTable("tillvoxpreview.scodetable",
                           "tabela de caracteres não desenhada: %s (□ no lugar de 80-FF)");
TResourceString STooWide("tillvoxpreview.stoowide",
                         "símbolo mais largo que a área de impressão (%d > %d pontos): cortado");
TResourceString STooManyPictures("tillvoxpreview.stoomanypictures",
                                 "imagens demais neste recibo: o resto não é desenhado");
TResourceString SPictureNotDrawn("tillvoxpreview.spicturenotdrawn", "imagem não desenhada: %s");
TResourceString SNvPicture("tillvoxpreview.snvpicture",
                           "imagem %d guardada na impressora (FS p): não desenhada");
TResourceString SStoredPicture("tillvoxpreview.sstoredpicture",
                               "imagem guardada na impressora (%s): não desenhada");
TResourceString SColumnPicture("tillvoxpreview.scolumnpicture",
                               "imagem em colunas (GS ( L) não desenhada: %s");
TResourceString SNoDownload("tillvoxpreview.snodownload",
                            "imagem (GS /) não definida: nada impresso");
TResourceString SBarcodeNotDrawn("tillvoxpreview.sbarcodenotdrawn",
                                 "código de barras não desenhado: %s");
TResourceString SSymbol2dNotDrawn("tillvoxpreview.ssymbol2dnotdrawn",
                                  "símbolo 2D não desenhado: %s");
TResourceString SSymbolInvalid("tillvoxpreview.ssymbolinvalid", "%s inválido: %s");
TResourceString SSymbolEmpty("tillvoxpreview.ssymbolempty", "%s sem dados: nada impresso");
TResourceString SSymbolFailed("tillvoxpreview.ssymbolfailed", "%s não impresso: %s");
TResourceString SCode128Automatic("tillvoxpreview.scode128automatic",
                                  "Code 128 sem {A/{B/{C (conjunto automático)");
TResourceString SCode128Selection("tillvoxpreview.scode128selection", "seleção desconhecida {%s");
TResourceString SCode128SetC("tillvoxpreview.scode128setc", "byte %s fora do conjunto C");
TResourceString SCode128Value("tillvoxpreview.scode128value",
                              "valor %s fora do código de início ou do conjunto");
TResourceString SQrModelNotDrawn("tillvoxpreview.sqrmodelnotdrawn",
                                 "QR modelo 1 não desenhado (só o modelo 2 é desenhado): %s");

std::string MarkHex(std::string_view bytes) {
  constexpr size_t kShown = 12;
  std::string out = tillvox::HexBytes(bytes.substr(0, kShown));
  if (bytes.size() > kShown) out += " …";
  return out;
}

namespace {

// How many lines a mark's text takes on paper this wide, from a generous
// average width of its characters in the annotation font (13 px DejaVu
// Sans); the renderer breaks the text at spaces into those lines.
int MarkRows(const std::string& text, int paper) {
  constexpr double kCharWidth = 8;
  constexpr int kMaxRows = 8;
  size_t chars = 0;
  for (char ch : text) chars += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  const double room = std::max(1, paper - 12);
  const int rows = static_cast<int>(std::ceil(static_cast<double>(chars) * kCharWidth / room));
  return std::clamp(rows, 1, kMaxRows);
}

}  // namespace

// A problem met while a line is being filled goes under that line when it
// prints: the printer goes on with the same line, and the line's own feed
// is not spent twice.
void Interpreter::Mark(TMarkKind kind, std::string text) {
  // Enough for any real line; hostile input with a problem after every
  // character gets its line printed instead of an endless list.
  constexpr size_t kMaxLineMarks = 32;
  TMark mark{kind, 0, std::move(text), start_};
  if (kind == TMarkKind::Problem && (!line_.empty() || !lineImages_.empty()) &&
      lineMarks_.size() < kMaxLineMarks) {
    lineMarks_.push_back(std::move(mark));
    return;
  }
  FlushLineIfPending();
  PlaceMark(std::move(mark));
}

void Interpreter::PlaceMark(TMark mark) {
  if (receipt_.Truncated) return;
  mark.Y = y_;
  mark.Rows = MarkRows(mark.Text, paper_);
  const double height = kMarkRow + (mark.Rows - 1) * kMarkLine;
  receipt_.Marks.push_back(std::move(mark));
  Advance(height);
}

void Interpreter::Problem(std::string text) { Mark(TMarkKind::Problem, std::move(text)); }

void Interpreter::Invalid(std::string_view rest, size_t len) {
  Problem(FormatMessage(SInvalidParameter.Value(), MarkHex(rest.substr(0, len))));
}

// The stream ends inside a command: show what arrived and stop.
void Interpreter::Incomplete(size_t len) {
  Problem(FormatMessage(SIncomplete.Value(), MarkHex(bytes_.substr(pos_, len))));
  pos_ += len;
}

size_t Interpreter::IncompleteAll(std::string_view rest) {
  Incomplete(rest.size());
  return rest.size();
}

void Interpreter::Cut(bool partial) {
  Mark(partial ? TMarkKind::PartialCut : TMarkKind::FullCut,
       partial ? SPartialCut.Value() : SFullCut.Value());
}

}  // namespace tillvox::preview::detail
