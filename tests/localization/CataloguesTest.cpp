// The Brazilian Portuguese catalogues that the programs carry.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#include <winsock2.h>
#else
#include <netdb.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "localization/PoCatalogue.h"
#include "localization/VkTranslation.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/SystemErrors.h"
#include "platform/Text.h"

namespace tillvox {
namespace {

namespace fs = std::filesystem;

// Units whose texts are written in English and reach the user; each has a
// catalogue, and every one of their texts needs an entry.
const std::set<std::string> kEnglishUnits = {"sysconst", "rtlconsts", "lclstrconsts",
                                             "printers", "syserrors", "tillvoxcli"};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

std::vector<fs::path> CatalogueFiles() {
  std::vector<fs::path> files;
  for (const auto& item : fs::directory_iterator(fs::path(TILLVOX_SOURCE_DIR) / "localization")) {
    if (item.path().extension() == ".po") files.push_back(item.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string Unit(const std::string& identifier) {
  return identifier.substr(0, identifier.find('.'));
}

// The printf directives of a format, in order: "%s" -> "s", "%-5.2ld" ->
// "ld", "%1$s" -> "1$s", "%*d" -> "*", "d"; "%%" is none. A directive that
// does not parse becomes "bad:" and the rest of the format.
std::vector<std::string> PrintfDirectives(const std::string& format) {
  std::vector<std::string> directives;
  size_t i = 0;
  const auto digits = [&] {
    const size_t from = i;
    while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) ++i;
    return format.substr(from, i - from);
  };
  while ((i = format.find('%', i)) != std::string::npos) {
    const size_t start = i++;
    if (i < format.size() && format[i] == '%') {
      ++i;
      continue;
    }
    std::string position = digits();
    if (i < format.size() && format[i] == '$' && !position.empty()) {
      position += '$';
      ++i;
    } else {
      i = start + 1;
      position.clear();
    }
    while (i < format.size() && std::string_view("-+ #0'").find(format[i]) != std::string::npos)
      ++i;
    if (i < format.size() && format[i] == '*') {
      directives.push_back("*");
      ++i;
    }
    digits();
    if (i < format.size() && format[i] == '.') {
      ++i;
      if (i < format.size() && format[i] == '*') {
        directives.push_back("*");
        ++i;
      }
      digits();
    }
    std::string length;
    while (i < format.size() && std::string_view("hlLqjzt").find(format[i]) != std::string::npos) {
      length += format[i++];
    }
    if (i >= format.size() ||
        std::string_view("diouxXeEfFgGaAcsp").find(format[i]) == std::string::npos) {
      directives.push_back("bad:" + format.substr(start));
      break;
    }
    const char kind = format[i] == 'i' ? 'd' : format[i];  // the same conversion
    directives.push_back(position + length + kind);
    ++i;
  }
  return directives;
}

TEST(PrintfDirectives, ParsesWhatTheCatalogueCheckRelies) {
  struct Case {
    const char* format;
    std::vector<std::string> directives;
  } const cases[] = {
      {"no directives, 100%% sure", {}},
      {"\"%s\": %s", {"s", "s"}},
      {"%d %i %-5.2ld %08.3f %x", {"d", "d", "ld", "f", "x"}},
      {"%2$s %1$d", {"2$s", "1$d"}},
      {"%*d %.*s", {"*", "d", "*", "s"}},
      {"50% off", {"o"}},  // the space flag, as printf reads it
      {"50%! off", {"bad:%! off"}},
      {"ends in %", {"bad:%"}},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintfDirectives(c.format), c.directives) << c.format;
}

class Catalogues : public testing::Test {
 protected:
  void TearDown() override { ResetResourceStrings(); }
};

TEST_F(Catalogues, EveryFileIsAWellFormedUtf8CrLfCatalogueOfItsOwnUnit) {
  const std::vector<fs::path> files = CatalogueFiles();
  std::set<std::string> units;
  for (const fs::path& file : files) units.insert(file.stem().string());
  for (const std::string& unit : kEnglishUnits) EXPECT_TRUE(units.count(unit)) << unit;

  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string unit = file.stem().string();
    EXPECT_EQ(unit, AsciiLowerCase(unit));
    const std::string text = ReadFile(file);
    EXPECT_TRUE(IsValidUtf8(text));
    EXPECT_NE(text.substr(0, 3), "\xef\xbb\xbf");
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') {
        EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
      } else if (text[i] == '\r') {
        EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at byte " << i;
      }
    }

    const TPoCatalogue po(text);
    ASSERT_FALSE(po.Entries().empty());
    EXPECT_TRUE(po.Entries().front().IsHeader());
    EXPECT_TRUE(po.Entries().front().References.empty());
    EXPECT_EQ(po.HeaderField("Content-Type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(po.HeaderField("Language"), "pt_BR");

    std::set<std::pair<std::string, std::string>> keys;  // msgctxt, msgid: unique in a file
    std::set<std::string> identifiers;
    for (size_t i = 1; i < po.Entries().size(); ++i) {
      const TPoEntry& entry = po.Entries()[i];
      SCOPED_TRACE(entry.Original);
      EXPECT_FALSE(entry.IsHeader());
      ASSERT_EQ(entry.References.size(), 1u);
      const std::string& id = entry.References[0];
      EXPECT_EQ(id, AsciiLowerCase(id));
      EXPECT_EQ(Unit(id), unit);
      EXPECT_TRUE(identifiers.insert(id).second) << "second entry for " << id;
      if (entry.Context) {
        EXPECT_EQ(*entry.Context, id);
      }
      EXPECT_TRUE(keys.insert({entry.Context.value_or(""), entry.Original}).second)
          << "same msgid twice without msgctxt";
      EXPECT_FALSE(entry.Translation.empty());
      EXPECT_TRUE(entry.Flags.empty());
      EXPECT_EQ(PrintfDirectives(entry.Translation), PrintfDirectives(entry.Original));
    }
  }
}

TEST_F(Catalogues, TheProgramCarriesEachFileAsItsOwnResource) {
  std::vector<std::string> names;
  EmbeddedResources().EnumNames([&](std::string_view name) { names.emplace_back(name); });
  std::vector<std::string> expected;
  for (const fs::path& file : CatalogueFiles()) {
    const std::string name = "VKTRANSLATION_" + AsciiUpperCase(file.stem().string());
    expected.push_back(name);
    EXPECT_EQ(EmbeddedResources().Read(name), ReadFile(file)) << name;
  }
  EXPECT_EQ(names, expected);
}

// Identifiers of the English units, from the registry and from the sources
// (a text in an object file that this test does not link still counts).
std::set<std::string> EnglishIdentifiers(std::map<std::string, std::string>& sources) {
  std::set<std::string> ids;
  ForEachResourceString([&](const std::string& id, const std::string& source) {
    if (kEnglishUnits.count(Unit(id))) {
      ids.insert(id);
      sources[id] = source;
    }
    return std::string();
  });
  // String literals "unit.name" of the English units.
  const auto is_name_char = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  };
  for (const char* dir : {"platform", "core", "drivers", "devices", "cli", "controls", "demo"}) {
    const fs::path root = fs::path(TILLVOX_SOURCE_DIR) / dir;
    if (!fs::exists(root)) continue;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
      if (item.path().extension() != ".cpp" && item.path().extension() != ".h") continue;
      const std::string text = ReadFile(item.path());
      for (size_t open = text.find('"'); open != std::string::npos;
           open = text.find('"', open + 1)) {
        const size_t dot = text.find('.', open);
        if (dot == std::string::npos ||
            !kEnglishUnits.count(text.substr(open + 1, dot - open - 1))) {
          continue;
        }
        size_t end = dot + 1;
        while (end < text.size() && is_name_char(text[end])) ++end;
        if (end > dot + 1 && end < text.size() && text[end] == '"') {
          ids.insert(text.substr(open + 1, end - open - 1));
        }
      }
    }
  }
  return ids;
}

TEST_F(Catalogues, EveryTextOfTheEnglishUnitsHasAnEntryWithItsWording) {
  std::map<std::string, std::string> sources;
  const std::set<std::string> ids = EnglishIdentifiers(sources);
  ASSERT_TRUE(ids.count("sysconst.sinvalidinteger"));
  ASSERT_TRUE(ids.count("printers.snotrawmode"));

  const TPoCatalogue po(JoinTranslationCatalogues(EmbeddedResources()));
  for (const std::string& id : ids) {
    const TPoEntry* entry = po.FindByIdentifier(id);
    if (!entry) {
      ADD_FAILURE() << "no catalogue entry for " << id;
      continue;
    }
    if (sources.count(id)) {
      EXPECT_EQ(entry->Original, sources[id]) << "msgid of " << id;
    }
  }
}

TEST_F(Catalogues, StartUpGivesThePlatformMessagesInPortuguese) {
  ApplyEmbeddedTranslations();
  struct Case {
    const TResourceString& text;
    const char* portuguese;
  } const cases[] = {
      {sysconst::SInvalidInteger, "\"%s\" não é um inteiro válido"},
      {rtlconsts::SFOpenErrorEx, "Não é possível abrir o arquivo \"%s\": %s"},
      {rtlconsts::SFCreateErrorEx, "Não é possível criar o arquivo \"%s\": %s"},
      {sysconst::SOSError, "Erro no sistema, (Código SO %d):\r\n%s"},  // final line end gone
      {lclstrconsts::RsMtError, "Erro"},
      {lclstrconsts::RsMbOK, "&OK"},
      {lclstrconsts::RsMbCancel, "Cancelar"},
      {lclstrconsts::RsMbAbort, "Abortar"},
      {lclstrconsts::RsPressOKToIgnoreAndRiskDataCorruptionPressAbortToK,
       "%s%sPressione OK para ignorar com risco de corrupção de dados.%sPressione Abortar para "
       "encerrar o programa."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text.Value(), c.portuguese) << c.text.Id();

  // As the user meets them.
  EXPECT_EQ(FormatMessage(sysconst::SOSError.Value(), 5, "Acesso negado"),
            "Erro no sistema, (Código SO 5):\r\nAcesso negado");
  try {
    StrToInt("12a");
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "\"12a\" não é um inteiro válido");
  }
}

// The system's reasons inside our messages, from the catalogue; a code with
// no text of ours keeps the system's wording rather than none.
TEST_F(Catalogues, SystemReasonsAreInPortuguese) {
  ApplyEmbeddedTranslations();
  const std::pair<int, const char*> errnoCases[] = {
      {ENOENT, "não existe"},
      {EACCES, "sem permissão"},
      {EBUSY, "ocupado por outro programa"},
      {EISDIR, "é um diretório"},
      {ENOSPC, "não há espaço livre no disco"},
      {EROFS, "sistema de arquivos somente para leitura"},
      {ECONNREFUSED, "conexão recusada (nada atende nessa porta)"},
      {EADDRINUSE, "endereço já em uso (outro programa já atende nessa porta)"},
  };
  for (const auto& [code, portuguese] : errnoCases) EXPECT_EQ(ErrnoText(code), portuguese) << code;
  EXPECT_EQ(ErrnoText(EDOM), std::strerror(EDOM));
#ifdef _WIN32
  const std::pair<int, const char*> systemCases[] = {
      {ERROR_FILE_NOT_FOUND, "não existe"},
      {ERROR_ACCESS_DENIED, "sem permissão"},
      {WSAECONNRESET, "a conexão foi interrompida pelo outro lado"},
      {WSAHOST_NOT_FOUND, "nome desconhecido"},
  };
  for (const auto& [code, portuguese] : systemCases) {
    EXPECT_EQ(SystemErrorText(code), portuguese) << code;
  }
#else
  EXPECT_EQ(SystemErrorText(EHOSTUNREACH), "máquina inalcançável (sem rota na rede)");
  const std::pair<int, const char*> resolverCases[] = {
      {EAI_NONAME, "nome desconhecido"},
      {EAI_AGAIN, "falha temporária na busca do nome (sem rede ou servidor de nomes fora do ar?)"},
  };
  for (const auto& [code, portuguese] : resolverCases) {
    EXPECT_EQ(ResolverErrorText(code), portuguese) << code;
  }
  EXPECT_EQ(ResolverErrorText(EAI_SOCKTYPE), ::gai_strerror(EAI_SOCKTYPE));
#endif
}

}  // namespace
}  // namespace tillvox
