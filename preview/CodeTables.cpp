#include "preview/CodeTables.h"

#include <unicode/ucnv.h>

#include <map>
#include <memory>
#include <mutex>

namespace tillvox::preview {

namespace {

struct TableName {
  int Number;
  const char* Converter;  // ICU converter name
  const char* Label;      // as the makers' manuals call it
};

// Epson's numbering, which Elgin, Xprinter, Diebold and Datecs' ESC t follow
// for these tables.
constexpr TableName kEscPosTables[] = {
    {0, "ibm-437", "PC437"},         {2, "ibm-850", "PC850"},
    {3, "ibm-860", "PC860"},         {4, "ibm-863", "PC863"},
    {5, "ibm-865", "PC865"},         {13, "ibm-857", "PC857"},
    {14, "ibm-737", "PC737"},        {15, "iso-8859-7", "ISO8859-7"},
    {16, "windows-1252", "WPC1252"}, {17, "ibm-866", "PC866"},
    {18, "ibm-852", "PC852"},        {19, "ibm-858", "PC858"},
    {45, "windows-1250", "WPC1250"}, {46, "windows-1251", "WPC1251"},
    {47, "windows-1253", "WPC1253"}, {48, "windows-1254", "WPC1254"},
    {49, "windows-1255", "WPC1255"}, {50, "windows-1256", "WPC1256"},
    {51, "windows-1257", "WPC1257"}, {52, "windows-1258", "WPC1258"},
};

// Bematech's own numbering (ESC/Bema mode): table 2 is the one its jobs
// send Windows-1252 text under.
constexpr TableName kBematechTables[] = {
    {2, "windows-1252", "WPC1252"},
};

// Star's numbering (ESC GS t n, "Select code page" in Star's Line Mode
// command manual), the tables ICU has a converter for.
constexpr TableName kStarTables[] = {
    {0, "ibm-437", "Normal"},        {1, "ibm-437", "PC437"},
    {3, "ibm-437", "PC437"},         {4, "ibm-858", "PC858"},
    {5, "ibm-852", "PC852"},         {6, "ibm-860", "PC860"},
    {7, "ibm-861", "PC861"},         {8, "ibm-863", "PC863"},
    {9, "ibm-865", "PC865"},         {10, "ibm-866", "PC866"},
    {11, "ibm-855", "PC855"},        {12, "ibm-857", "PC857"},
    {13, "ibm-862", "PC862"},        {14, "ibm-864", "PC864"},
    {15, "ibm-737", "PC737"},        {17, "ibm-869", "PC869"},
    {21, "ibm-874", "PC874"},        {32, "windows-1252", "WPC1252"},
    {33, "windows-1250", "WPC1250"}, {34, "windows-1251", "WPC1251"},
};

// The byte-to-character table of an ICU converter, built once per process.
const TCharTable* Converted(const char* converter) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<TCharTable>> tables;
  const std::lock_guard lock(mutex);
  auto& slot = tables[converter];
  if (slot) return slot.get();
  UErrorCode status = U_ZERO_ERROR;
  UConverter* cnv = ucnv_open(converter, &status);
  if (U_FAILURE(status)) return nullptr;
  auto table = std::make_unique<TCharTable>();
  for (int b = 0; b < 256; ++b) {
    const char in = static_cast<char>(b);
    const char* source = &in;
    UChar32 c = 0xFFFD;
    status = U_ZERO_ERROR;
    ucnv_reset(cnv);
    c = ucnv_getNextUChar(cnv, &source, source + 1, &status);
    (*table)[static_cast<size_t>(b)] =
        U_SUCCESS(status) && c >= 0 ? static_cast<char32_t>(c) : 0xFFFD;
  }
  ucnv_close(cnv);
  slot = std::move(table);
  return slot.get();
}

}  // namespace

const TCharTable* CodeTableFor(TCommandSet set, int n, std::string* name) {
  const auto find = [&](auto& tables) -> const TCharTable* {
    for (const TableName& t : tables) {
      if (t.Number != n) continue;
      if (name) *name = t.Label;
      return Converted(t.Converter);
    }
    return nullptr;
  };
  if (set == TCommandSet::Bematech) return find(kBematechTables);
  if (set == TCommandSet::StarLine) return find(kStarTables);
  return find(kEscPosTables);
}

const TCharTable& DefaultCodeTable(TCommandSet set) {
  // ESC/POS and Star printers leave the factory with PC437; the Brazilian makers'
  // own command sets and the generic models print Windows-1252, which our
  // drivers send.
  const bool escPos =
      set == TCommandSet::EscPos || set == TCommandSet::Diebold || set == TCommandSet::StarLine;
  static const TCharTable kEmpty{};
  const TCharTable* table = Converted(escPos ? "ibm-437" : "windows-1252");
  return table ? *table : kEmpty;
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
