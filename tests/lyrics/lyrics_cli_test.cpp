/*
 * Runs the cadenzo command-line program through the shell and checks the exit status and printed
 * output of the lyrics commands: dump, dump with edits, at, convert and set-offset. In these
 * tests, status 0 is success, 1 is a failed operation and 2 is bad arguments.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "test_support.h"

namespace cz::test {
namespace {

// Standard error goes into the same output, so error messages can be searched in the returned
// text; the exit status is written to *status.
std::string Cli(const std::string& args, int* status) {
  std::string out;
  *status = RunCommand(CliPath() + " " + args + " 2>&1", &out);
  return out;
}

// Single quotes keep a path that contains spaces as one shell word.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

TEST(LyricsCli, DumpPrintsTheDocumentAsJson) {
  int status;
  const std::string out = Cli("lyrics dump " + Quoted(DataPath("lyrics/unclosed_bracket.lrc")), &status);
  EXPECT_EQ(status, 0) << out;
  // The unclosed "[ti:Broken" leaves the title empty and shows up as a kind 1 line holding its raw
  // text.
  EXPECT_NE(out.find("\"title\": \"\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"artist\": \"Band\""), std::string::npos);
  EXPECT_NE(out.find("{\"kind\": 0, \"begin\": 1000, \"end\": 3000, \"fragments\": [{\"text\": \"first\", "
                     "\"begin\": 1000, \"end\": 3000, \"flags\": 16}]}"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("{\"kind\": 1, \"text\": \"[ti:Broken\"}"), std::string::npos);
}

TEST(LyricsCli, DumpAppliesEditsInOrder) {
  TempDir dir;
  WriteFileBytes(dir.File("a.lrc"), "[00:10.00]a\n[00:20.00]b\n[00:30.00]c\n");
  int status;
  // Shifting first and then setting line 1 again gives a different result from the reverse order.
  const std::string out = Cli("lyrics dump " + Quoted(dir.File("a.lrc")) +
                                  " --song-length 100000 --shift 1:1000 --set-begin 1:0:21000 --offset 200",
                              &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("\"offset\": 200"), std::string::npos);
  EXPECT_NE(out.find("{\"kind\": 0, \"begin\": 21000, \"end\": 31000"), std::string::npos) << out;
}

// The JSON carries text as UTF-8 whatever encoding the file used, and textForm 1 marks the UTF-16
// file.
TEST(LyricsCli, DumpReadsDoubleByteAndUtf16Files) {
  int status;
  std::string out = Cli("lyrics dump " + Quoted(DataPath("lyrics/big5_trail_bytes.lrc")), &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("\"title\": \"\xE4\xB9\x9F\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"codePageId\": 5"), std::string::npos);
  out = Cli("lyrics dump " + Quoted(DataPath("lyrics/utf16_bom.srt")), &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("\"textForm\": 1"), std::string::npos) << out;
  EXPECT_NE(out.find("\"text\": \"\xE4\xB8\x96\xE7\x95\x8C\", \"begin\": 1500, \"end\": 4000"), std::string::npos);
}

TEST(LyricsCli, AtPrintsTheCurrentLineForEachPosition) {
  TempDir dir;
  WriteFileBytes(dir.File("a.lrc"), "[offset:500]\n[00:01.00]one\n[00:03.00]two\n");
  int status;
  const std::string out = Cli("lyrics at " + Quoted(dir.File("a.lrc")) + " 0 2400 2500 99999", &status);
  EXPECT_EQ(status, 0) << out;
  // The 500 ms offset moves lines earlier, so "two" at 3000 is current from 2500. Position 0 still
  // reports index 0, and an empty file gives -1 with no text.
  EXPECT_EQ(out, "0\t0\tone\n2400\t0\tone\n2500\t1\ttwo\n99999\t1\ttwo\n");
  WriteFileBytes(dir.File("empty.lrc"), "");
  EXPECT_EQ(Cli("lyrics at " + Quoted(dir.File("empty.lrc")) + " 5", &status), "5\t-1\t\n");
}

// The writer is chosen by the output extension. ".txt" with text form 2 writes a UTF-8 mark and
// the words alone. ".srt" has no writer and fails with 1, and text form 3 is rejected with 2.
TEST(LyricsCli, ConvertWritesByExtension) {
  TempDir dir;
  WriteFileBytes(dir.File("a.lrc"), "[ti:T]\r\n[00:01.00]one\r\n");
  int status;
  Cli("lyrics convert " + Quoted(dir.File("a.lrc")) + " " + Quoted(dir.File("b.txt")) + " --text-form 2", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("b.txt")), "\xEF\xBB\xBFone\r\n");
  const std::string out = Cli("lyrics convert " + Quoted(dir.File("a.lrc")) + " " + Quoted(dir.File("b.srt")), &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("Unknown lyrics file type."), std::string::npos) << out;
  Cli("lyrics convert " + Quoted(dir.File("a.lrc")) + " " + Quoted(dir.File("b.lrc")) + " --text-form 3", &status);
  EXPECT_EQ(status, 2);
}

// The zero byte makes the read lossy, so writing over the source is refused with 1 and the file is
// left as it was until --allow-loss is given. The log check reads log.txt under CADENZO_HOME,
// which must be set for the test run.
TEST(LyricsCli, ConvertOverItselfKeepsWhatWasReadUnlessAllowedToLoseIt) {
  TempDir dir;
  const std::string path = dir.File("nul.lrc");
  const std::string bytes("[00:01.00]one\r\n\0[00:02.00]two\r\n", 31);
  WriteFileBytes(path, bytes);
  int status;
  std::string out = Cli("lyrics convert " + Quoted(path) + " " + Quoted(path), &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("--allow-loss"), std::string::npos) << out;
  EXPECT_EQ(ReadFileBytes(path), bytes);
  // The lines after the NUL are read all the same, and the log says what was left out.
  out = Cli("lyrics convert " + Quoted(path) + " " + Quoted(dir.File("copy.lrc")), &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(ReadFileBytes(dir.File("copy.lrc")), "[00:01.00]one\r\n[00:02.00]two\r\n");
  EXPECT_NE(ReadFileBytes(std::string(std::getenv("CADENZO_HOME")) + "/log.txt")
                .find("nul.lrc: 1 NUL characters were dropped"),
            std::string::npos);
  out = Cli("lyrics convert " + Quoted(path) + " " + Quoted(path) + " --allow-loss", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(ReadFileBytes(path), "[00:01.00]one\r\n[00:02.00]two\r\n");
}

TEST(LyricsCli, BigEndianUtf16MadeByIconvIsRead) {
  TempDir dir;
  const std::string path = dir.File("be.lrc");
  // The mark comes from printf and the body from iconv, so the program's own writer plays no part
  // in making the file; the check on the first four bytes confirms big-endian order.
  ASSERT_EQ(
      RunCommand(
          "{ printf '\\376\\377'; printf '[ti:\\344\\270\\226]\\r\\n[00:01.50]\\344\\270\\226\\347\\225\\214\\r\\n' | "
          "iconv -f UTF-8 -t UTF-16BE; } > " +
          Quoted(path)),
      0);
  ASSERT_EQ(ReadFileBytes(path).substr(0, 4), std::string("\xFE\xFF\0[", 4));
  int status;
  const std::string out = Cli("lyrics dump " + Quoted(path), &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("\"title\": \"\xE4\xB8\x96\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"text\": \"\xE4\xB8\x96\xE7\x95\x8C\", \"begin\": 1500"), std::string::npos) << out;
  EXPECT_NE(out.find("\"textForm\": 1"), std::string::npos) << out;
}

TEST(LyricsCli, SetOffsetPatchesTheTagInPlace) {
  TempDir dir;
  WriteFileBytes(dir.File("a.lrc"), "\xEF\xBB\xBF[ti:T]\n[00:01.00]one\n");
  int status;
  Cli("lyrics set-offset " + Quoted(dir.File("a.lrc")) + " -700", &status);
  EXPECT_EQ(status, 0);
  // The new tag goes after the UTF-8 mark and ends in CRLF, and the rest of the file, LF endings
  // included, is left byte for byte.
  EXPECT_EQ(ReadFileBytes(dir.File("a.lrc")), "\xEF\xBB\xBF[offset:-700]\r\n[ti:T]\n[00:01.00]one\n");
}

TEST(LyricsCli, FailuresAndUsage) {
  TempDir dir;
  int status;
  std::string out = Cli("lyrics dump " + Quoted(dir.File("none.lrc")), &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("File does not exist."), std::string::npos) << out;
  // "a.mid" is never created, yet the message is about support rather than a missing file, so the
  // type is judged first.
  out = Cli("lyrics dump " + Quoted(dir.File("a.mid")), &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("The file may not be supported."), std::string::npos) << out;
  // Each of these is a usage error with status 2: an unknown encoding name, a shift with no
  // ":amount", "at" with no positions, and an offset that is not a number.
  Cli("lyrics dump " + Quoted(DataPath("lyrics/unclosed_bracket.lrc")) + " --encoding koi8-r", &status);
  EXPECT_EQ(status, 2);
  Cli("lyrics dump " + Quoted(DataPath("lyrics/unclosed_bracket.lrc")) + " --shift 1", &status);
  EXPECT_EQ(status, 2);
  Cli("lyrics at " + Quoted(DataPath("lyrics/unclosed_bracket.lrc")), &status);
  EXPECT_EQ(status, 2);
  Cli("lyrics set-offset " + Quoted(DataPath("lyrics/unclosed_bracket.lrc")) + " x", &status);
  EXPECT_EQ(status, 2);
}

}  // namespace
}  // namespace cz::test
