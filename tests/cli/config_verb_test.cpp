// cadenzo-cli config and error, run as a user would run them.
#include <gtest/gtest.h>

#include "test_support.h"

namespace cz {
namespace {

using test::CliPath;
using test::RunCommand;

// Folds stderr into stdout, so out holds everything the program says, and an empty out means it
// printed nothing on either stream.
int Cli(const std::string& args, std::string* out = nullptr) {
  return RunCommand(CliPath() + " " + args + " 2>&1", out);
}

TEST(ConfigVerb, IniEditsAreByteExact) {
  test::TempDir dir;
  const std::string ini = "'" + dir.File("x.ini") + "'";
  // Each step starts from the given bytes, or from no file, and must leave exactly the expected
  // bytes. Lines end in CRLF, a new key goes last in its section before the next header, and a
  // header without a line end gets one. An existing key keeps the text left of = while only the
  // value is replaced, and PortX is never taken for Port.
  struct Step {
    std::string before, args, after;
  } steps[] = {
      {"", "S a 1", "[S]\r\na=1\r\n"},
      {"[S]\r\na=1\r\n[T]\r\n", "S b 2", "[S]\r\na=1\r\nb=2\r\n[T]\r\n"},
      {"[S]", "S a 1", "[S]\r\na=1\r\n"},
      {"[S]\r\na = 1\r\n", "S a 5", "[S]\r\na =5\r\n"},
      {"[S]\r\nPortX=3\r\n", "S Port 1", "[S]\r\nPortX=3\r\nPort=1\r\n"},
      {"[S]\r\nn=0\r\n", "S n -12 --int", "[S]\r\nn=-12\r\n"},
  };
  for (const auto& s : steps) {
    // An empty before means the step starts with no file; the unlink result is ignored because
    // there may be nothing to remove.
    if (s.before.empty()) ::unlink(dir.File("x.ini").c_str());
    else test::WriteFileBytes(dir.File("x.ini"), s.before);
    std::string out;
    EXPECT_EQ(Cli("config set " + s.args + " --ini " + ini, &out), 0) << out;
    EXPECT_EQ(out, "");
    EXPECT_EQ(test::ReadFileBytes(dir.File("x.ini")), s.after) << s.args;
  }
}

TEST(ConfigVerb, IniReadsAndDefaults) {
  test::TempDir dir;
  test::WriteFileBytes(dir.File("x.ini"), "[S]\r\na= 12 \r\n");
  std::string out;
  // Section and key match without regard to case (s A finds a in [S]); the space after = is
  // dropped but the trailing space is kept.
  EXPECT_EQ(Cli("config get s A --ini '" + dir.File("x.ini") + "'", &out), 0);
  EXPECT_EQ(out, "12 \n");
  // A missing key is not an error: the exit is 0 and the output is an empty line.
  EXPECT_EQ(Cli("config get S missing --ini '" + dir.File("x.ini") + "'", &out), 0);
  EXPECT_EQ(out, "\n");
}

TEST(ConfigVerb, SettingsSurviveAcrossRunsWithTheirTypes) {
  test::TempDir home;
  // CADENZO_HOME points every run at a fresh folder, so settings start from the defaults and are
  // kept only in that folder's registry.reg.
  const std::string env = "CADENZO_HOME='" + home.path() + "' ";
  std::string out;
  EXPECT_EQ(RunCommand(env + CliPath() + " config get Player Volume", &out), 0);
  EXPECT_EQ(out, "50\n");  // the shared default
  EXPECT_EQ(RunCommand(env + CliPath() + " config set Player Volume 75 --int"), 0);
  EXPECT_EQ(RunCommand(env + CliPath() + " config set Cadenzo DefaultSkin 'Blue Night'"), 0);
  EXPECT_EQ(RunCommand(env + CliPath() + " config get player volume", &out), 0);
  EXPECT_EQ(out, "75\n");
  EXPECT_EQ(RunCommand(env + CliPath() + " config get Cadenzo DefaultSkin", &out), 0);
  EXPECT_EQ(out, "Blue Night\n");
  const std::string store = test::ReadFileBytes(home.File("registry.reg"));
  // Because it was set with --int, 75 is stored as a dword in eight hex digits, 0000004b.
  EXPECT_NE(store.find("\"Volume\"=dword:0000004b"), std::string::npos) << store;
  EXPECT_NE(store.find("\"DefaultSkin\"=\"Blue Night\""), std::string::npos) << store;
}

TEST(ConfigVerb, BadUsageAndFailuresHaveTheirExitCodes) {
  test::TempDir dir;
  std::string out;
  // Exit 2 marks usage mistakes: a bad number, a missing key, an unknown subcommand or an unknown
  // verb. Exit 1 marks a valid command that fails while it runs.
  EXPECT_EQ(Cli("config set S a notanumber --int --ini '" + dir.File("x.ini") + "'", &out), 2);
  EXPECT_NE(out.find("whole number"), std::string::npos);
  EXPECT_EQ(Cli("config get S", &out), 2);
  EXPECT_EQ(Cli("config frobnicate S a", &out), 2);
  EXPECT_EQ(Cli("nosuchverb", &out), 2);
  EXPECT_EQ(Cli("config set S a b --ini '" + dir.File("missing/x.ini") + "'", &out), 1);
  EXPECT_NE(out.find("Write file FAILED."), std::string::npos) << out;
  // The shell substitution puts a line break into the value, and the set refuses it with exit 1.
  EXPECT_EQ(Cli("config set S a \"$(printf 'x\\ny')\" --ini '" + dir.File("x.ini") + "'", &out), 1);
}

TEST(ErrorVerb, PrintsTheMessageOfACode) {
  struct Case {
    std::string code, text;
  } cases[] = {
      {"0", "Succeed.\n"},
      {"1038", "Redirect to other server.\n"},
      {"11001", "No such host is known.\n"},
      {"5", "Not translated error code.\n"},
  };
  for (const auto& c : cases) {
    std::string out;
    // Every numeric code, known or not, exits 0; 5 has no message of its own and prints the
    // fallback text.
    EXPECT_EQ(Cli("error " + c.code, &out), 0);
    EXPECT_EQ(out, c.text);
  }
  std::string out;
  EXPECT_EQ(Cli("error x", &out), 2);
  EXPECT_EQ(Cli("--version", &out), 0);
  EXPECT_EQ(Cli("--help", &out), 0);
  EXPECT_NE(out.find("config get"), std::string::npos);
}

}  // namespace
}  // namespace cz
