// The language tool: which file it chooses, what it answers, and the files the program ships.
#include "lang/language_tool.h"

#include <gtest/gtest.h>

#include "lang/language_ids.h"
#include "platform/app_paths.h"
#include "platform/files.h"
#include "base/text.h"
#include "base/format.h"
#include "runtime/log.h"
#include "settings/ini_text.h"
#include "settings/profile.h"
#include "skin/command_ids.h"
#include "test_support.h"

namespace cz {
namespace {

std::string LogText() { return test::ReadFileBytes(U8(CLog::Instance().FilePath())); }

std::string LanguageFileText(const std::string& language, const std::string& code, const std::string& full,
                             const std::string& strings) {
  std::string text = "[Info]\r\nLanguage=" + language + "\r\n";
  if (!code.empty()) text += "LanguageCode=" + code + "\r\n";
  if (!full.empty()) text += "LanguageCodeFull=" + full + "\r\n";
  return text + "[string]\r\n" + strings;
}

// Two language folders (the user's and the shipped one) and a settings file of our own.
class LanguageToolTest : public ::testing::Test {
 protected:
  LanguageToolTest() {
    CreateFolders(U16(user_.path()));
    settings_.Open(U16(settingsDir_.File("settings.ini")), kMainSection);
  }
  void WriteUser(const std::string& name, const std::string& text) { test::WriteFileBytes(user_.File(name), text); }
  void WriteShipped(const std::string& name, const std::string& text) {
    test::WriteFileBytes(shipped_.File(name), text);
  }
  void SetLanguage(const std::string& name) { settings_.PutString(kMainSection, u"Language", U16(name)); }
  CLanguageTool Tool(std::optional<uint16_t> userLanguage) {
    return CLanguageTool({&settings_, {U16(user_.path() + "/"), U16(shipped_.path() + "/")}, userLanguage});
  }

  test::TempDir user_, shipped_, settingsDir_;
  CProfile settings_;
};

const std::string kGerman = LanguageFileText("Deutsch", "German", "German (Standard)",
                                             "Play=Wiedergabe\r\nOpen=\r\n&Open File...=Datei &öffnen...\r\n");

TEST_F(LanguageToolTest, TheLocaleChoosesByFullNameBeforeLanguageName) {
  // "kza" sorts first and matches only by language name; the full name wins wherever it stands.
  WriteUser("kza.ini", LanguageFileText("Deutsch (A)", "German", "", "Play=Abspielen\r\n"));
  WriteShipped("kzger.ini", kGerman);
  struct Case {
    uint16_t id;
    const char* translated;
  };
  const Case cases[] = {
      {0x0407, "Wiedergabe"},  // German (Standard): kzger.ini by its full name
      {0x0C07, "Abspielen"},   // German (Austria): no full name matches, the first "German" is kza.ini
      {0x040C, "Play"},        // French: no file
      {0x0409, "Play"},        // English: never a file
  };
  for (const Case& c : cases) {
    CLanguageTool tool = Tool(c.id);
    EXPECT_EQ(U8(tool.Translate(u"Play")), c.translated) << std::hex << c.id;
  }
}

TEST_F(LanguageToolTest, TheSettingNamesTheFileAndEnglishSwitchesTranslationOff) {
  WriteShipped("kzger.ini", kGerman);
  struct Case {
    const char* setting;
    std::optional<uint16_t> locale;
    const char* translated;
  };
  const Case cases[] = {
      {"kzger.ini", std::nullopt, "Wiedergabe"},
      {"KZGER.INI", std::nullopt, "Wiedergabe"},  // file names without regard to case
      {"English", 0x0407, "Play"},                // even though the locale's file exists
      {"kzmissing.ini", 0x0407, "Play"},          // a named file that is gone: English
      {"", 0x0407, "Wiedergabe"},                 // no setting: the locale decides
      {"", std::nullopt, "Play"},
  };
  for (const Case& c : cases) {
    SetLanguage(c.setting);
    CLanguageTool tool = Tool(c.locale);
    EXPECT_EQ(U8(tool.Translate(u"Play")), c.translated) << c.setting;
    EXPECT_EQ(tool.IsUntranslated(), std::string(c.translated) == "Play") << c.setting;
  }
}

TEST_F(LanguageToolTest, TheUsersFolderIsSearchedBeforeTheShippedOne) {
  WriteShipped("kzger.ini", kGerman);
  WriteUser("kzger.ini", LanguageFileText("Deutsch", "German", "German (Standard)", "Play=Los\r\n"));
  SetLanguage("kzger.ini");
  CLanguageTool tool = Tool(std::nullopt);
  EXPECT_EQ(U8(tool.Translate(u"Play")), "Los");
  EXPECT_EQ(U8(tool.FilePath()), user_.File("kzger.ini"));
  ASSERT_EQ(tool.ListAllLanguages().size(), 2u);  // English and one kzger.ini
}

TEST_F(LanguageToolTest, AnswersTextsWithoutEntriesMenusAndReloads) {
  WriteShipped("kzger.ini", kGerman);
  SetLanguage("kzger.ini");
  CLanguageTool tool = Tool(std::nullopt);
  EXPECT_EQ(U8(tool.Translate(u"Stop")), "Stop");        // no entry
  EXPECT_EQ(U8(tool.Translate(u"Open")), "Open");        // an empty value
  EXPECT_EQ(U8(tool.Translate(u"play")), "Wiedergabe");  // keys without regard to case
  EXPECT_EQ(U8(tool.TranslateMenuText(u"&Open File...\tCtrl+O")), "Datei &öffnen...\tCtrl+O");
  SetLanguage("English");
  EXPECT_EQ(U8(tool.Translate(u"Play")), "Wiedergabe");  // the choice holds until Load
  tool.Load();
  EXPECT_EQ(U8(tool.Translate(u"Play")), "Play");
}

TEST_F(LanguageToolTest, ATranslationWithOtherPlaceholdersIsNotUsed) {
  struct Case {
    const char* english;
    const char* translation;
    bool used;
  };
  const Case cases[] = {
      // each English text once: a key's first line wins
      {"%d kbps", "%d kBit/s", true},
      {"%s %d%%", "%s: %d %%", true},             // literal percent signs are no placeholders
      {"Seek %s", "Springen", false},             // one missing
      {"Seek", "Springen %s", false},             // one added: it would read an argument that isn't there
      {"Rate %d kbps", "Rate %s kBit/s", false},  // another kind
      {"%s at %d%%", "%d %s%%", false},           // another order
      {"%02d:%02d", "%2d:%02d", false},           // another width
      {"%d%%", "%d%", false},                     // a percent sign that became a conversion start
  };
  std::string strings;
  for (const Case& c : cases) strings += std::string(c.english) + "=" + c.translation + "\r\n";
  WriteShipped("kzger.ini", LanguageFileText("Deutsch", "German", "German (Standard)", strings));
  SetLanguage("kzger.ini");
  CLanguageTool tool = Tool(std::nullopt);
  for (const Case& c : cases) {
    EXPECT_EQ(U8(tool.Translate(U16(c.english))), c.used ? c.translation : c.english) << c.english;
    if (!c.used) {
      EXPECT_NE(LogText().find(std::string("translation of \"") + c.english + "\""), std::string::npos);
    }
  }
}

TEST_F(LanguageToolTest, ATextEndingInBlanksFindsItsTrimmedKey) {
  WriteShipped("kzfre.ini", LanguageFileText("Français", "French", "French (Standard)", "Lyrics: =Paroles : \r\n"));
  SetLanguage("kzfre.ini");
  CLanguageTool tool = Tool(std::nullopt);
  EXPECT_EQ(U8(tool.Translate(u"Lyrics: ")), "Paroles : ");
}

TEST_F(LanguageToolTest, ListingSkipsTheEnglishTemplateAndFilesNamingNoLanguage) {
  WriteShipped("kzeng.ini", LanguageFileText("English", "English", "English (United States)", ""));
  WriteShipped("KZEng.ini", LanguageFileText("English", "English", "English (United States)", ""));
  WriteShipped("kzger.ini", kGerman);
  WriteShipped("kznone.ini", "[string]\r\nPlay=x\r\n");
  WriteShipped("other.ini", kGerman);
  CreateFolders(U16(shipped_.File("kzdir.ini")));
  std::vector<LanguageEntry> list;
  EXPECT_TRUE(CLanguageTool::ListLanguages(U16(shipped_.path()), list));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(U8(list[0].fileName), "English");
  EXPECT_EQ(U8(list[1].fileName), "kzger.ini");
  EXPECT_EQ(U8(list[1].language), "Deutsch");
  EXPECT_EQ(U8(list[1].codeFull), "German (Standard)");

  std::vector<LanguageEntry> empty;
  EXPECT_FALSE(CLanguageTool::ListLanguages(U16(user_.path()), empty));
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(U8(empty[0].language), "English");
}

TEST(LanguageIds, LocaleNames) {
  struct Case {
    const char* locale;
    std::optional<uint16_t> id;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", 0x0407}, {"de_AT.UTF-8", 0x0C07},   {"de", 0x0407},          {"de_BE.UTF-8", 0x0407},
      {"fr_CA.utf8", 0x0C0C},  {"pt_BR", 0x0416},         {"es_ES.UTF-8", 0x0C0A}, {"sr_RS@latin", 0x081A},
      {"sr_RS.UTF-8", 0x0C1A}, {"zh_CN.GB18030", 0x0804}, {"en_US.UTF-8", 0x0409}, {"C", std::nullopt},
      {"POSIX", std::nullopt}, {"C.UTF-8", std::nullopt}, {"xx_YY", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageIdOfLocale(c.locale), c.id) << c.locale;
  ASSERT_NE(FindLanguageId(0x0C07), nullptr);
  EXPECT_EQ(std::string(FindLanguageId(0x0C07)->FullName()), "German (Austria)");
  EXPECT_EQ(std::string(FindLanguageId(0x0419)->FullName()), "Russian");
}

// Every shipped language keeps the placeholders of every text, so no translation of ours is refused.
TEST(ShippedLanguages, EveryFileNamesItsLanguageAndKeepsThePlaceholders) {
  std::vector<LanguageEntry> list;
  ASSERT_TRUE(CLanguageTool::ListLanguages(ResourceDir() + u"lang/", list));
  ASSERT_GE(list.size(), 3u);  // English and at least two translations
  for (size_t i = 1; i < list.size(); ++i) {
    const std::string path = U8(ResourceDir()) + "lang/" + U8(list[i].fileName);
    const std::u16string text = Utf8ToUtf16(test::ReadFileBytes(path));
    size_t strings = 0;
    ini::ReadAll(text, [&](auto section, auto key, auto value) {
      if (!EqualsNoCase(section, u"string")) return;
      ++strings;
      EXPECT_TRUE(SameConversions(key, value)) << path << ": " << U8(key);
      EXPECT_FALSE(value.empty()) << path << ": " << U8(key);
    });
    EXPECT_GT(strings, 100u) << path;
    EXPECT_FALSE(list[i].code.empty() || list[i].codeFull.empty()) << path;
  }
}

// Each tooltip the command table gives a skin control is translated by every shipped language.
TEST(ShippedLanguages, EveryCommandTooltipIsTranslated) {
  std::vector<LanguageEntry> list;
  ASSERT_TRUE(CLanguageTool::ListLanguages(ResourceDir() + u"lang/", list));
  for (size_t i = 1; i < list.size(); ++i) {
    const LanguageFile file =
        LanguageFile::Parse(test::ReadFileBytes(U8(ResourceDir()) + "lang/" + U8(list[i].fileName)));
    for (const CommandIdEntry& e : PlayerCommandIds()) {
      if (e.caption && *e.caption) {
        EXPECT_FALSE(file.Lookup(e.caption).empty()) << U8(list[i].fileName) << ": " << U8(e.caption);
      }
    }
  }
}

}  // namespace
}  // namespace cz
