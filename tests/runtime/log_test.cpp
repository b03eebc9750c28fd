/*
 * Tests CLog by writing through it and reading the file back: the fields of each line, how the
 * file name is resolved, the 51200-byte size at which a file starts over, overlong messages, a
 * level that is never written, turning the log off, logging before Start, and concurrent writers.
 * Every check splits the file with Lines, so each line must end in CR LF for the test to see it
 * whole.
 */
#include "runtime/log.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>
#include <vector>

#include "platform/app_paths.h"
#include "platform/files.h"
#include "base/text.h"
#include "test_support.h"

namespace cz {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Splits text at each CR LF and drops the separators. A fragment left without CR LF gets "<no CR
// LF>" appended, so a missing line end makes the regex and ends_with checks fail. For example,
// "a\r\nb" gives {"a", "b<no CR LF>"}, and an empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(text.substr(pos) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

TEST(Log, LineFormatAndStartLine) {
  TempDir dir;
  CLog log;
  const std::u16string name = U16(dir.File("my.log"));
  log.Start(name.c_str());
  log.Log(2, "src/engine/decoder.cpp", 107, u"Open %s failed: %d", u"a.mp3", 3);
  const auto lines = Lines(ReadFileBytes(dir.File("my.log")));
  ASSERT_EQ(lines.size(), 2u);
  // Start writes its own line at level 5, with log.cpp as the source. That line holds the file
  // name and the start time.
  EXPECT_TRUE(std::regex_match(
      lines[0],
      std::regex(
          R"(\|T\d+-\d+ \d+:\d+:\d+\|F\./src/runtime/log\.cpp\|L\d+\|E5\|MStarted Log : .*my\.log At \d+-\d+-\d+ \d+:\d+:\d+\. LOG STARTED:\))")))
      << lines[0];
  // The source path comes back prefixed with "./". The level follows E and the line number follows
  // L, and %s and %d are filled from the UTF-16 arguments.
  EXPECT_TRUE(std::regex_match(
      lines[1], std::regex(R"(\|T\d+-\d+ \d+:\d+:\d+\|F\./src/engine/decoder\.cpp\|L107\|E2\|MOpen a\.mp3 failed: 3)")))
      << lines[1];
}

TEST(Log, ModulePathIsRelativeToTheTree) {
  // Absolute, parent-relative and "./" prefixes are all cut down to the path that begins at
  // "src/".
  EXPECT_EQ(ModulePath("/work/tree/src/lyrics/kz_data.cpp"), "src/lyrics/kz_data.cpp");
  EXPECT_EQ(ModulePath("../../src/lyrics/kz_data.cpp"), "src/lyrics/kz_data.cpp");
  EXPECT_EQ(ModulePath("./src/a.cpp"), "src/a.cpp");
}

TEST(Log, NamesResolveAgainstTheProgramFolder) {
  CLog log;
  // A bare name is placed in the program folder with ".txt" appended.
  log.Start(u"log");
  EXPECT_EQ(log.FilePath(), AppDir() + u"log.txt");
  TempDir dir;
  const std::u16string absolute = U16(dir.File("x.d/trace.out"));
  // An absolute name is used exactly as given, even with a dot in a folder name and a different
  // extension.
  log.Start(absolute.c_str());
  EXPECT_EQ(log.FilePath(), absolute);
}

TEST(Log, AFullLogFromAnEarlierRunIsStartedAgain) {
  TempDir dir;
  // 51200 is the first size treated as full. A file of that size is replaced, so it begins with a
  // line's "|T". A file one byte shorter keeps its old bytes and gets the start line appended.
  for (const size_t size : {51200u, 51199u}) {
    const std::string path = dir.File("size" + std::to_string(size) + ".txt");
    WriteFileBytes(path, std::string(size, 'x'));
    CLog log;
    const std::u16string name = U16(path);
    log.Start(name.c_str());
    const std::string text = ReadFileBytes(path);
    if (size == 51200) EXPECT_TRUE(text.starts_with("|T")) << text.substr(0, 20);
    else EXPECT_EQ(text.substr(0, size), std::string(size, 'x'));
  }
}

TEST(Log, ReachingTheLimitStartsANewFile) {
  TempDir dir;
  const std::string path = dir.File("log.txt");
  // The 51190 bytes plus the appended start line pass 51200, so the next Log starts a new file.
  // That file holds only the line written by Log, with no start line of its own.
  WriteFileBytes(path, std::string(51190, 'x'));
  CLog log;
  const std::u16string name = U16(path);
  log.Start(name.c_str());  // appends the start line: now past the limit
  log.Log(2, "a.cpp", 1, u"first line of the new file");
  const auto lines = Lines(ReadFileBytes(path));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("|Mfirst line of the new file"), std::string::npos);
}

TEST(Log, OverlongMessagesAndSilentLevel) {
  TempDir dir;
  CLog log;
  const std::u16string name = U16(dir.File("log.txt"));
  log.Start(name.c_str());
  log.Log(7, "a.cpp", 1, u"never written");
  // 30000 UTF-16 units do not fit the line buffer. The line keeps its own L and E fields but
  // carries a fixed notice in place of the message.
  log.Log(2, "a.cpp", 2, u"%s", std::u16string(30000, u'm'));
  const auto lines = Lines(ReadFileBytes(dir.File("log.txt")));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[1].ends_with("|L2|E2|MInsufficient log buffer space!")) << lines[1];
}

TEST(Log, StartWithoutANameTurnsTheLogOff) {
  TempDir dir;
  CLog log;
  log.Start(nullptr);
  log.Log(2, "a.cpp", 1, u"dropped");
  // When AppDir is empty, an empty path is read, so the check still passes without a default file.
  EXPECT_EQ(ReadFileBytes(AppDir().empty() ? "" : U8(AppDir() + u"log.txt")).find("dropped"), std::string::npos);
}

TEST(Log, ALineBeforeStartOpensTheDefaultFileOnce) {
  // Deleting the file first leaves only this test's two lines to count.
  DeleteFile(AppDir() + u"log.txt");
  CLog log;
  log.Log(2, "a.cpp", 9, u"early");
  const auto lines = Lines(ReadFileBytes(U8(AppDir() + u"log.txt")));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("|E5|MLog File is NOT opened, Open it At "), std::string::npos);
  // The notice text carries its own LF before the CR LF, so after splitting, the LF stays at the
  // end of the line.
  EXPECT_TRUE(lines[0].ends_with("LOG STARTED:)\n"));  // the text's own LF, then CR LF
  EXPECT_TRUE(lines[1].ends_with("|L9|E2|Mearly"));
}

TEST(Log, LinesFromManyThreadsStayWhole) {
  TempDir dir;
  CLog log;
  const std::u16string name = U16(dir.File("log.txt"));
  log.Start(name.c_str());
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 40; ++i) log.Log(2, "t.cpp", t, u"thread %d line %d", t, i);
    });
  for (auto& th : threads) th.join();
  const auto lines = Lines(ReadFileBytes(dir.File("log.txt")));
  // One start line plus 8 × 40 messages. The regex anchors each message at the line end, so
  // interleaved writes would change either the count or the pattern.
  ASSERT_EQ(lines.size(), 1u + 8 * 40);
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_TRUE(std::regex_search(lines[i], std::regex(R"(\|Mthread \d line \d+$)"))) << lines[i];
}

}  // namespace
}  // namespace cz
