#include "preview/CodeTables.h"

#include <unicode/ucnv.h>

#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include "core/CommandValues.h"

namespace tillvox::preview {

namespace {

// The box drawn for a character the preview cannot show: a byte of a table
// it does not know, or a place its table leaves empty.
constexpr char32_t kReplacementBox = U'\u25A1';

// What each code-table command's numbers select, with the ICU converter of
// each table, is the drivers' own table (core/CommandValues.h); what
// follows is what the preview adds to ICU's converters.

// Places where the printer's table differs from ICU's converter of the same
// code page: Epson's PC857 has the euro sign at 0xD5, where IBM's first
// PC857 left a hole (IBM added it there later, as CCSID 9049).
struct Patch {
  const char* Label;
  unsigned char Byte;
  char32_t Char;
};
constexpr Patch kPatches[] = {
    {"PC857", 0xD5, U'\u20AC'},
};

// Epson's Katakana page (ESC t 1; the character code tables of Epson's
// ESC/POS Application Programming Guide, Ver. 10.01 p. 658): block elements and line drawing in
// 0x80-0x9F, the JIS X 0201 katakana in 0xA1-0xDF (Unicode's half-width forms), lines, shapes and
// the kanji of dates and addresses in 0xE0-0xFE. Receipt encoders draw their rules with 0x95 and
// the corners and joints around it. 0x80-0x9F and 0xE0-0xFF, in order.
constexpr std::u32string_view kKatakanaHigh =
    U"▁▂▃▄▅▆▇█▏▎▍▌▋▊▉┼"
    U"┴┬┤├▔─│▕┌┐└┘╭╮╰╯";
constexpr std::u32string_view kKatakanaTop =
    U"═╞╪╡◢◣◥◤♠♥♦♣●○╱╲"
    U"╳円年月日時分秒〒市区町村人▓ ";
static_assert(kKatakanaHigh.size() == 32 && kKatakanaTop.size() == 32);

TCharTable MakeKatakana() {
  TCharTable table{};
  for (int b = 0; b < 0x80; ++b) table[static_cast<size_t>(b)] = static_cast<char32_t>(b);
  for (int b = 0x80; b < 0xA0; ++b)
    table[static_cast<size_t>(b)] = kKatakanaHigh[static_cast<size_t>(b - 0x80)];
  table[0xA0] = U' ';
  for (int b = 0xA1; b < 0xE0; ++b) {
    table[static_cast<size_t>(b)] = static_cast<char32_t>(0xFF61 + (b - 0xA1));
  }
  for (int b = 0xE0; b < 0x100; ++b)
    table[static_cast<size_t>(b)] = kKatakanaTop[static_cast<size_t>(b - 0xE0)];
  return table;
}

// The byte-to-character table of an ICU converter, built once per process
// and kept under its label.
const TCharTable* Converted(const char* converter, const char* label) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<TCharTable>> tables;
  const std::lock_guard lock(mutex);
  auto& slot = tables[label];
  if (slot) return slot.get();
  if (!converter) {
    slot = std::make_unique<TCharTable>(MakeKatakana());
    return slot.get();
  }
  UErrorCode status = U_ZERO_ERROR;
  UConverter* cnv = ucnv_open(converter, &status);
  if (U_FAILURE(status)) return nullptr;
  auto table = std::make_unique<TCharTable>();
  for (int b = 0; b < 256; ++b) {
    const char in = static_cast<char>(b);
    const char* source = &in;
    status = U_ZERO_ERROR;
    ucnv_reset(cnv);
    const UChar32 c = ucnv_getNextUChar(cnv, &source, source + 1, &status);
    // A hole in the code page (ICU's U+FFFD, or its substitute 0x1A for a
    // byte above ASCII) is drawn as a box.
    const bool hole = U_FAILURE(status) || c < 0 || c == 0xFFFD || (b >= 0x80 && c == 0x1A);
    (*table)[static_cast<size_t>(b)] = hole ? kReplacementBox : static_cast<char32_t>(c);
  }
  ucnv_close(cnv);
  for (const Patch& p : kPatches) {
    if (std::string_view(p.Label) == label) (*table)[p.Byte] = p.Char;
  }
  slot = std::move(table);
  return slot.get();
}

}  // namespace

const TCharTable* CodeTableFor(const TCodeTableCommand& tables, std::string_view command, int n,
                               std::string* name) {
  if (tables.Prefix != command) return nullptr;
  const TCodeTable* t = CodeTableOf(tables.Tables, n);
  if (!t) return nullptr;
  if (name) *name = t->Label;
  return Converted(t->Charset, t->Label);
}

const TCharTable* CodeTableFor(TCommandSet set, std::string_view command, int n,
                               std::string* name) {
  for (const TCodeTableCommand& c : CodeTableCommandsOf(set)) {
    if (c.Prefix == command) return CodeTableFor(c, command, n, name);
  }
  return nullptr;
}

const TCharTable& DefaultCodeTable(TCommandSet set) {
  // ESC/POS and Star printers leave the factory with PC437; the Brazilian makers'
  // own command sets and the generic models print Windows-1252, which our
  // drivers send.
  const bool escPos =
      set == TCommandSet::EscPos || set == TCommandSet::Diebold || set == TCommandSet::StarLine;
  static const TCharTable kEmpty{};
  const TCharTable* table =
      escPos ? Converted("ibm-437", "PC437") : Converted("windows-1252", "WPC1252");
  return table ? *table : kEmpty;
}

const TCharTable& ReplacementTable() {
  static const TCharTable kBoxes = [] {
    TCharTable table{};
    for (int b = 0; b < 256; ++b) {
      table[static_cast<size_t>(b)] = b < 0x80 ? static_cast<char32_t>(b) : kReplacementBox;
    }
    return table;
  }();
  return kBoxes;
}

char32_t NationalChar(int set, unsigned char byte) {
  // The 12 places that the international character sets change.
  static constexpr unsigned char kPlaces[12] = {0x23, 0x24, 0x40, 0x5B, 0x5C, 0x5D,
                                                0x5E, 0x60, 0x7B, 0x7C, 0x7D, 0x7E};
  static constexpr char32_t kSets[13][12] = {
      {U'#', U'$', U'@', U'[', U'\\', U']', U'^', U'`', U'{', U'|', U'}', U'~'},  // USA
      {U'#', U'$', U'à', U'°', U'ç', U'§', U'^', U'`', U'é', U'ù', U'è', U'¨'},   // France
      {U'#', U'$', U'§', U'Ä', U'Ö', U'Ü', U'^', U'`', U'ä', U'ö', U'ü', U'ß'},   // Germany
      {U'£', U'$', U'@', U'[', U'\\', U']', U'^', U'`', U'{', U'|', U'}', U'~'},  // UK
      {U'#', U'$', U'@', U'Æ', U'Ø', U'Å', U'^', U'`', U'æ', U'ø', U'å', U'~'},   // Denmark I
      {U'#', U'¤', U'É', U'Ä', U'Ö', U'Å', U'Ü', U'é', U'ä', U'ö', U'å', U'ü'},   // Sweden
      {U'#', U'$', U'@', U'°', U'\\', U'é', U'^', U'ù', U'à', U'ò', U'è', U'ì'},  // Italy
      {U'₧', U'$', U'@', U'¡', U'Ñ', U'¿', U'^', U'`', U'¨', U'ñ', U'}', U'~'},   // Spain I
      {U'#', U'$', U'@', U'[', U'¥', U']', U'^', U'`', U'{', U'|', U'}', U'~'},   // Japan
      {U'#', U'¤', U'É', U'Æ', U'Ø', U'Å', U'Ü', U'é', U'æ', U'ø', U'å', U'ü'},   // Norway
      {U'#', U'$', U'É', U'Æ', U'Ø', U'Å', U'Ü', U'é', U'æ', U'ø', U'å', U'ü'},   // Denmark II
      {U'#', U'$', U'á', U'¡', U'Ñ', U'¿', U'é', U'`', U'í', U'ñ', U'ó', U'ú'},   // Spain II
      {U'#', U'$', U'á', U'¡', U'Ñ', U'¿', U'é', U'ü', U'í', U'ñ', U'ó', U'ú'},   // Latin America
  };
  if (set <= 0 || set >= 13) return byte;
  for (int i = 0; i < 12; ++i) {
    if (kPlaces[i] == byte) return kSets[set][i];
  }
  return byte;
}

}  // namespace tillvox::preview
