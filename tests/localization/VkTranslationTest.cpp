#include "localization/VkTranslation.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "localization/PoCatalogue.h"
#include "platform/Errors.h"
#include "platform/Messages.h"

namespace tillvox {
namespace {

// Texts of a unit of this test, registered in this order.
TResourceString SOne("testunit.sone", "One");
TResourceString STwo("testunit.stwo", "Two");
TResourceString SThree("testunit.sthree", "Three");
TResourceString SError("testunit.serror", "Error");  // same wording as lclstrconsts.rsmterror
TResourceString SLine("testunit.sline", "Line\r\n");
TResourceString SFail("testunit.sfail", "Fail");
TResourceString SAfter("testunit.safter", "After");

// A catalogue with one entry.
std::string Po(const std::string& id, const std::string& msgid, const std::string& msgstr,
               const std::string& flags = "") {
  return "msgid \"\"\r\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\r\n\r\n#: " + id +
         "\r\n" + (flags.empty() ? "" : "#, " + flags + "\r\n") + "msgid \"" + msgid +
         "\"\r\nmsgstr \"" + msgstr + "\"\r\n";
}

// A resource table whose contents live as long as it does (the table itself
// only refers to them, as it does to the data compiled into the program).
class TestResources {
 public:
  using Contents = std::vector<std::pair<std::string, std::string>>;
  explicit TestResources(Contents contents) : contents_(std::move(contents)), table_(Views()) {}
  TestResources(const TestResources&) = delete;
  TestResources& operator=(const TestResources&) = delete;
  operator const TRawResourceTable&() const { return table_; }  // NOLINT
  const TRawResourceTable& Table() const { return table_; }

 private:
  std::vector<TRawResource> Views() const {
    std::vector<TRawResource> views;
    for (const auto& [name, data] : contents_) views.push_back({name, data});
    return views;
  }
  Contents contents_;
  TRawResourceTable table_;
};

// Captures what goes to the debug log.
class DebugLogCapture {
 public:
  DebugLogCapture() : old_(std::cerr.rdbuf(log_.rdbuf())) {}
  ~DebugLogCapture() { std::cerr.rdbuf(old_); }
  std::string Text() const { return log_.str(); }

 private:
  std::ostringstream log_;
  std::streambuf* old_;
};

class VkTranslation : public testing::Test {
 protected:
  void TearDown() override { ResetResourceStrings(); }
};

TEST_F(VkTranslation, PrefixIsThePartBeforeTheFirstUnderscoreInAnyLetterCase) {
  struct Case {
    const char* name;
    bool taken;
  } const cases[] = {
      {"VKTRANSLATION_SYSCONST", true},
      {"vktranslation_sysconst", true},
      {"VkTranslation_A_B", true},
      {"VkTranslation", true},
      {"VKTRANSLATION_", true},
      {"VKTRANSLATIONX_SYSCONST", false},
      {"VKTRANSLATIO_SYSCONST", false},
      {"VKTRANSLATIONS", false},
      {"_VKTRANSLATION", false},
      {"X_VKTRANSLATION_SYSCONST", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTranslationResourceName(c.name), c.taken) << c.name;

  const TestResources resources({
      {"vktranslation_unita", Po("testunit.sone", "One", "Um")},
      {"VKTRANSLATIONX_SYSCONST", Po("testunit.stwo", "Two", "Dois")},
      {"VkTranslation", Po("testunit.sthree", "Three", "Três")},
  });
  TranslateResourceStrings(resources);
  EXPECT_EQ(SOne.Value(), "Um");
  EXPECT_EQ(STwo.Value(), "Two");
  EXPECT_EQ(SThree.Value(), "Três");
}

TEST_F(VkTranslation, JoinsCataloguesInAscendingNameOrderWithoutSeparators) {
  const TestResources resources({
      {"VKTRANSLATION_B", "b"},
      {"OTHER", "x"},
      {"vktranslation_c", "c\r\n"},
      {"VKTRANSLATION_A", "a"},
      {"VKTRANSLATIONX", "y"},
  });
  EXPECT_EQ(JoinTranslationCatalogues(resources), "abc\r\n");

  std::string names;
  resources.Table().EnumNames([&](std::string_view name) { (names += name) += ' '; });
  EXPECT_EQ(names, "OTHER VKTRANSLATIONX VKTRANSLATION_A VKTRANSLATION_B vktranslation_c ");
  EXPECT_EQ(resources.Table().Read("vktranslation_b"), "b");
  EXPECT_THROW(resources.Table().Read("VKTRANSLATION_D"), EResNotFound);
}

TEST_F(VkTranslation, MatchesByIdentifierNeverByWording) {
  const TestResources resources({
      {"VKTRANSLATION_LCLSTRCONSTS", Po("lclstrconsts.rsmterror", "Error", "Erro")},
      {"VKTRANSLATION_TESTUNIT", Po("TestUnit.STwo", "Something else", "Dois")},
  });
  TranslateResourceStrings(resources);
  EXPECT_EQ(lclstrconsts::RsMtError.Value(), "Erro");
  EXPECT_EQ(SError.Value(), "Error");
  EXPECT_EQ(STwo.Value(), "Dois");  // identifier in other letter case, msgid differing
}

TEST_F(VkTranslation, UnusableEntriesLeaveTheSourceWording) {
  const TestResources resources({
      {"VKTRANSLATION_1", Po("testunit.sone", "One", "Um", "fuzzy")},
      {"VKTRANSLATION_2", Po("testunit.stwo", "Two", "Dois", "c-format, badformat")},
      {"VKTRANSLATION_3", Po("testunit.sthree", "Three", "")},
      {"VKTRANSLATION_4", Po("testunit.safter", "After", "Depois", "c-format, no-wrap")},
  });
  SOne.SetValue("changed earlier");
  TranslateResourceStrings(resources);
  EXPECT_EQ(SOne.Value(), "One");
  EXPECT_EQ(STwo.Value(), "Two");
  EXPECT_EQ(SThree.Value(), "Three");
  EXPECT_EQ(SAfter.Value(), "Depois");
}

TEST_F(VkTranslation, StripsOneFinalLineEnd) {
  struct Case {
    const char* text;
    const char* stripped;
  } const cases[] = {
      {"a\r\n", "a"},       {"a\n", "a"},     {"a\r", "a"},   {"a\r\n\r\n", "a\r\n"},
      {"a\n\n", "a\n"},     {"a\n\r", "a\n"}, {"\r\n", "\r"}, {"\n", "\n"},
      {"\r", "\r"},         {"\n\n", "\n"},   {"", ""},       {"a", "a"},
      {"a\r\nb", "a\r\nb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StripFinalLineEnd(c.text), c.stripped) << testing::PrintToString(c.text);
  }
}

TEST_F(VkTranslation, FinalLineEndGoesFromTranslatedAndUntranslatedTexts) {
  const TestResources resources({
      {"VKTRANSLATION_TESTUNIT", Po("testunit.sone", "One", "Um\\n")},
  });
  TranslateResourceStrings(resources);
  EXPECT_EQ(SOne.Value(), "Um");
  EXPECT_EQ(SLine.Value(), "Line");  // no entry, still loses its line end
  EXPECT_EQ(sysconst::SOSError.Value(), "System error, (OS Code %d):\r\n%s");
}

TEST_F(VkTranslation, WithoutCataloguesEveryTextKeepsItsValue) {
  const TestResources none({});
  const TestResources others(
      {{"OTHER_SYSCONST", Po("testunit.sone", "One", "Um")}, {"VKTRANSLATIONS", ""}});
  for (const TestResources* resources : {&none, &others}) {
    SThree.SetValue("Três");
    TranslateResourceStrings(*resources);
    EXPECT_EQ(SOne.Value(), "One");
    EXPECT_EQ(SThree.Value(), "Três");
    EXPECT_EQ(SLine.Value(), "Line\r\n");
    EXPECT_EQ(sysconst::SOSError.Value(), "System error, (OS Code %d):\r\n%s\r\n");
  }
}

// Walks the registry like ForEachResourceString but fails on reaching
// testunit.sfail.
void WalkFailingAtSFail(
    const std::function<std::string(const std::string& id, const std::string& source)>& callback) {
  ForEachResourceString([&](const std::string& id, const std::string& source) {
    if (id == "testunit.sfail") throw EStreamError("falha no meio");
    return callback(id, source);
  });
}

TEST_F(VkTranslation, FailureWhileApplyingIsLoggedAndStartUpGoesOn) {
  const TestResources resources({
      {"VKTRANSLATION_TESTUNIT", Po("testunit.sone", "One", "Um") +
                                     Po("testunit.sfail", "Fail", "Falha") +
                                     Po("testunit.safter", "After", "Depois")},
  });
  DebugLogCapture log;
  EXPECT_NO_THROW(TranslateResourceStrings(resources, &WalkFailingAtSFail));
  EXPECT_EQ(log.Text(), "Exception while translating: falha no meio\n");
  EXPECT_EQ(SOne.Value(), "Um");       // reached before the failure
  EXPECT_EQ(SFail.Value(), "Fail");    // the failing one and all after it
  EXPECT_EQ(SAfter.Value(), "After");  // are left as they are
}

TEST_F(VkTranslation, MalformedCatalogueStopsStartUpBeforeAnyChange) {
  const TestResources resources({
      {"VKTRANSLATION_A", Po("testunit.sone", "One", "Um")},
      {"VKTRANSLATION_B", "msgid \"unterminated\r\n"},
  });
  DebugLogCapture log;
  EXPECT_THROW(TranslateResourceStrings(resources), EPoError);
  EXPECT_EQ(SOne.Value(), "One");
  EXPECT_EQ(log.Text(), "");
}

}  // namespace
}  // namespace tillvox
