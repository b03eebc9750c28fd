// cadenzo-cli search end to end against the Python server.
#include <gtest/gtest.h>

#include "test_server.h"
#include "test_support.h"

namespace cz {
namespace {

using test::LyricsTestServer;

// Runs the command-line tool with args and stderr merged into out, and returns its exit code.
int Cli(const std::string& args, std::string* out) {
  return test::RunCommand(test::CliPath() + " " + args + " 2>&1", out);
}

// Text output is a page line, then one tab-separated line per entry: title, artist, album, file
// type and link. --page counts from 1, so --page 2 shows the second and last page.
TEST(SearchVerb, PrintsTheEntriesOfAPage) {
  LyricsTestServer server;
  ASSERT_TRUE(server.Started());
  const std::string at = " --server 127.0.0.1:" + std::to_string(server.Port());
  std::string out;
  ASSERT_EQ(Cli("search 'harbour lights' tide" + at, &out), 0) << out;
  EXPECT_EQ(out,
            "page 1 of 2\n"
            "Evening Tide\tThe Harbour Lights\tCoastline\tlyrics\t" +
                server.Url("/files/evening-tide.lrc") +
                "\n"
                "Morning Tide\tThe Harbour Lights\tCoastline\tlyrics\t" +
                server.Url("/files/morning-tide.lrc") + "\n");
  ASSERT_EQ(Cli("search harbour night --json" + at, &out), 0) << out;
  EXPECT_NE(out.find("\"pageCount\": 1"), std::string::npos) << out;
  EXPECT_NE(out.find("{\"title\": \"Night Tide\", \"artist\": \"The Harbour Lights\""), std::string::npos) << out;
  ASSERT_EQ(Cli("search harbour tide --page 2" + at, &out), 0) << out;
  EXPECT_TRUE(out.starts_with("page 2 of 2\nNight Tide\t")) << out;
}

// A server failure exits 1 with the tool's name and the code's text, and so does a search at port
// 1 or 2, whichever the server does not hold. A server without a port, or page 0, exits 2.
TEST(SearchVerb, FailuresPrintTheCodesTextAndExit1) {
  LyricsTestServer server({"--misbehave=bad-digest"});
  ASSERT_TRUE(server.Started());
  std::string out;
  EXPECT_EQ(Cli("search harbour tide --no-cache --server 127.0.0.1:" + std::to_string(server.Port()), &out), 1);
  EXPECT_EQ(out, "cadenzo-cli: Invalid Signature, please contact us for more info.\n");
  EXPECT_EQ(Cli("search nobody nothing --server localhost:" + std::to_string(server.Port() == 1 ? 2 : 1), &out), 1);
  EXPECT_EQ(Cli("search harbour tide --server nowhere", &out), 2);
  EXPECT_EQ(Cli("search harbour tide --page 0", &out), 2);
}

// Without --server, the port comes from the Port setting that config set wrote.
TEST(SearchVerb, TheServerComesFromTheSettings) {
  LyricsTestServer server;
  ASSERT_TRUE(server.Started());
  std::string out;
  ASSERT_EQ(Cli("config set Cadenzo Port " + std::to_string(server.Port()) + " --int", &out), 0) << out;
  ASSERT_EQ(Cli("search harbour evening", &out), 0) << out;
  EXPECT_NE(out.find("Evening Tide"), std::string::npos);
}

}  // namespace
}  // namespace cz
