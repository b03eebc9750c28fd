// cadenzo-cli lang list and lang check: the languages found and what a translator should mend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "test_support.h"

namespace {

using cz::test::CliPath;
using cz::test::DataPath;
using cz::test::RunCommand;

TEST(LangCheck, AShippedFileIsSoundAndABrokenOneNamesEachProblem) {
  std::string out;
  // The shipped German file, found through DataPath, must give exit 0 and report no problems.
  EXPECT_EQ(RunCommand(CliPath() + " lang check '" + DataPath("../../data/lang/kzger.ini") + "' 2>&1", &out), 0) << out;
  EXPECT_NE(out.find("no problems"), std::string::npos) << out;

  cz::test::TempDir dir;
  // The file has only a [string] section, so the missing [Info] is one problem. %d kbps gets %s,
  // play repeats Play apart from case, and Seek gains a %d while Stop is sound, which makes four
  // in all.
  cz::test::WriteFileBytes(
      dir.File("kzbad.ini"),
      "[string]\r\n%d kbps=%s kBit/s\r\nPlay=Wiedergabe\r\nplay=Spielen\r\nSeek=Springen %d\r\nStop=Stopp\r\n");
  EXPECT_EQ(RunCommand(CliPath() + " lang check '" + dir.File("kzbad.ini") + "' 2>&1", &out), 1) << out;
  for (const char* expected :
       {"problem: section [Info] names no language",
        "problem: \"%d kbps\": the translation \"%s kBit/s\" has other placeholders",
        "problem: \"play\" is listed again", "problem: \"Seek\": the translation \"Springen %d\"", "4 problem(s)"})
    EXPECT_NE(out.find(expected), std::string::npos) << expected << " in\n" << out;

  // A file that does not exist also ends with exit 1.
  EXPECT_EQ(RunCommand(CliPath() + " lang check '" + dir.File("missing.ini") + "' 2>&1", &out), 1) << out;
}

TEST(LangList, ListsTheUsersAndTheShippedFilesAndMarksTheOneInUse) {
  // Uses the CADENZO_HOME already set for the test run; a language file placed there is listed as
  // the user's own.
  const std::string home = std::getenv("CADENZO_HOME");
  cz::test::WriteFileBytes(home + "/kzmine.ini", "[Info]\nLanguage=Mine\nLanguageCode=Klingon\n");
  std::string out;
  ASSERT_EQ(RunCommand(CliPath() + " config set Cadenzo Language kzger.ini 2>&1", &out), 0) << out;
  EXPECT_EQ(RunCommand(CliPath() + " lang list 2>&1", &out), 0) << out;
  // Each line starts with * for the language in use, or a space otherwise, followed by
  // tab-separated columns. kzmine.ini has no value for its last column, so its line ends in a tab.
  for (const char* expected : {"  English\tEnglish\tEnglish\tEnglish\n", "  kzmine.ini\tMine\tKlingon\t\n",
                               "* kzger.ini\tDeutsch\tGerman\tGerman (Standard)\n", "  kzfre.ini\tFrançais\tFrench"})
    EXPECT_NE(out.find(expected), std::string::npos) << expected << " in\n" << out;
  // No kzeng.ini line appears, while English is listed under its own name.
  EXPECT_EQ(out.find("kzeng.ini"), std::string::npos) << out;

  ASSERT_EQ(RunCommand(CliPath() + " config set Cadenzo Language English 2>&1", &out), 0) << out;
  EXPECT_EQ(RunCommand(CliPath() + " lang list 2>&1", &out), 0) << out;
  EXPECT_NE(out.find("* English\t"), std::string::npos) << out;
}

}  // namespace
