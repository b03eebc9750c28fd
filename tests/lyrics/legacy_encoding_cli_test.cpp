// Unmarked lyrics in legacy encodings (made from UTF-8 texts by iconv, tests/data/encoding/legacy)
// read by cadenzo-cli under a given locale: their encoding is recognised unless the user has named
// the system code page, and it is kept for writing back.
#include <gtest/gtest.h>

#include <sstream>

#include "test_support.h"

namespace cz::test {
namespace {

std::string Legacy(const std::string& name) { return DataPath("encoding/legacy/" + name); }

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFileBytes(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// env: assignments put in front of the command, after the locale variables are cleared.
std::string Cli(const std::string& env, const std::string& args, int* status) {
  std::string out;
  *status = RunCommand(
      "env -u LC_ALL -u LC_CTYPE -u LANG -u CADENZO_CODEPAGE " + env + " " + CliPath() + " " + args + " 2>&1", &out);
  return out;
}

std::string Dump(const std::string& env, const std::string& file) {
  int status;
  const std::string out = Cli(env, "lyrics dump '" + file + "'", &status);
  EXPECT_EQ(status, 0) << out;
  return out;
}

bool HasLine(const std::string& dump, const std::string& text) {
  return dump.find("\"text\": \"" + text + "\", ") != std::string::npos;
}

struct Case {
  const char* name;    // NAME.lrc made from NAME.txt
  const char* locale;  // LANG
  int row;             // codePageId read
  bool readsBack;      // every line of NAME.txt is read
};

TEST(LegacyEncoding, RecognisedUnderTheLocalesCodePage) {
  const Case cases[] = {
      {"zh-gbk", "en_US.UTF-8", 4, true},
      {"zh-gb18030", "en_US.UTF-8", 4, true},
      {"zh-big5", "en_US.UTF-8", 5, true},
      {"ja-sjis", "en_US.UTF-8", 9, true},
      {"ko-euckr", "en_US.UTF-8", 10, true},
      {"ru-1251", "en_US.UTF-8", 6, true},
      {"pl-1250", "en_US.UTF-8", 3, true},
      // The locale's own page: the document keeps row 0, as before.
      {"fr-1252", "en_US.UTF-8", 0, true},
      {"de-latin1", "en_US.UTF-8", 0, true},
      {"zh-gbk", "zh_CN.UTF-8", 0, true},
      // Another locale's page is named, so the text is written back in it.
      {"de-latin1", "zh_CN.UTF-8", 11, true},
      {"zh-big5", "zh_CN.UTF-8", 5, true},
      // One line is enough for these...
      {"zh-big5-line", "en_US.UTF-8", 5, true},
      {"ja-sjis-line", "en_US.UTF-8", 9, true},
      {"ko-euckr-line", "en_US.UTF-8", 10, true},
      {"ru-1251-line", "en_US.UTF-8", 6, true},
      {"pl-1250-line", "en_US.UTF-8", 3, true},
      {"de-latin1-line", "en_US.UTF-8", 0, true},
      // ...but uchardet has no answer for one line of GBK: the locale's page, as before.
      {"zh-gbk-line", "en_US.UTF-8", 0, false},
      {"zh-gbk-line", "zh_CN.UTF-8", 0, true},
  };
  for (const Case& c : cases) {
    const std::string dump = Dump(std::string("LANG=") + c.locale, Legacy(std::string(c.name) + ".lrc"));
    SCOPED_TRACE(std::string(c.name) + " under " + c.locale);
    EXPECT_NE(dump.find("\"codePageId\": " + std::to_string(c.row) + ","), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"encoding\": \"\""), std::string::npos) << "no name is made up: " << dump;
    const std::vector<std::string> lines = Lines(Legacy(std::string(c.name) + ".txt"));
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) EXPECT_EQ(HasLine(dump, line), c.readsBack) << line << "\n" << dump;
  }
}

TEST(LegacyEncoding, ANamedSystemCodePageTurnsDetectionOff) {
  TempDir home;
  int status;
  const std::string set =
      Cli("CADENZO_HOME='" + home.path() + "'", "config set Cadenzo SystemCodePage 1252 --int", &status);
  ASSERT_EQ(status, 0) << set;
  const char* westernFiles[] = {"fr-1252", "de-latin1", "de-latin1-line"};
  for (const char* name : {"zh-gbk", "zh-big5", "ja-sjis", "ko-euckr", "ru-1251", "pl-1250", "fr-1252", "de-latin1",
                           "de-latin1-line", "zh-big5-line"}) {
    bool western = false;
    for (const char* w : westernFiles) western = western || std::string(w) == name;
    const std::string file = Legacy(std::string(name) + ".lrc");
    const std::string firstLine = Lines(Legacy(std::string(name) + ".txt")).front();
    for (const std::string& env : {std::string("LANG=en_US.UTF-8 CADENZO_CODEPAGE=1252"),
                                   "LANG=en_US.UTF-8 CADENZO_HOME='" + home.path() + "'"}) {
      const std::string dump = Dump(env, file);
      SCOPED_TRACE(std::string(name) + " with " + env);
      EXPECT_NE(dump.find("\"codePageId\": 0,"), std::string::npos) << dump;
      EXPECT_EQ(HasLine(dump, firstLine), western) << dump;
    }
  }
}

TEST(LegacyEncoding, AnEditedGbkFileStaysGbk) {
  TempDir dir;
  const std::string original = ReadFileBytes(Legacy("zh-gbk.lrc"));
  const std::string file = dir.File("song.lrc");
  WriteFileBytes(file, original);
  int status;
  std::string out = Cli("LANG=en_US.UTF-8", "lyrics set-offset '" + file + "' 400", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(ReadFileBytes(file), "[offset:400]\r\n" + original);

  // A whole rewrite of the document is GBK too: iconv reads every line back.
  out = Cli("LANG=en_US.UTF-8", "lyrics convert '" + file + "' '" + dir.File("out.lrc") + "'", &status);
  ASSERT_EQ(status, 0) << out;
  std::string utf8;
  ASSERT_EQ(RunCommand("iconv -f GBK -t UTF-8 '" + dir.File("out.lrc") + "'", &utf8), 0);
  for (const std::string& line : Lines(Legacy("zh-gbk.txt")))
    EXPECT_NE(utf8.find("]" + line), std::string::npos) << utf8;
  EXPECT_EQ(utf8.find("ncoding"), std::string::npos) << "no encoding header is added: " << utf8;
}

}  // namespace
}  // namespace cz::test
