// cadenzo-cli search with the cache: a fresh answer is printed from the cache without asking the
// server, --no-cache asks again, empty answers are kept too.
#include <gtest/gtest.h>

#include "test_server.h"
#include "test_support.h"

namespace cz {
namespace {

using test::LyricsTestServer;
using test::TempDir;

// Points CADENZO_HOME at the temporary folder so the cache lives there and folds stderr into the
// output; the path sits in single quotes, so it must hold none itself.
int Cli(const TempDir& home, const std::string& words, std::string* out) {
  return test::RunCommand("CADENZO_HOME='" + home.path() + "' " + test::CliPath() + " " + words + " 2>&1", out);
}

TEST(SearchCacheVerb, FreshAnswersComeFromTheCache) {
  TempDir home;
  std::string out;
  std::string at;
  {
    LyricsTestServer server;
    ASSERT_TRUE(server.Started());
    at = " --server 127.0.0.1:" + std::to_string(server.Port());
    ASSERT_EQ(Cli(home, "search 'harbour lights' tide" + at, &out), 0) << out;
    EXPECT_TRUE(out.starts_with("page 1 of 2\nEvening Tide\t")) << out;
    ASSERT_EQ(Cli(home, "search 'harbour lights' tide --no-cache" + at, &out), 0) << out;
    EXPECT_TRUE(out.starts_with("page 1 of 2\n")) << out;
    EXPECT_EQ(Cli(home, "search nobody nothing" + at, &out), 1);
    EXPECT_EQ(out, "cadenzo-cli: Not found.\n");
  }
  // The server is gone: the cache answers.
  ASSERT_EQ(Cli(home, "search 'Harbour Lights' TIDE" + at, &out), 0) << out;
  EXPECT_EQ(out,
            "from cache, 0 days old\n"
            "Evening Tide\tThe Harbour Lights\t\tlyrics\thttp://127.0.0.1" +
                at.substr(19) +
                "/files/evening-tide.lrc\n"
                "Morning Tide\tThe Harbour Lights\t\tlyrics\thttp://127.0.0.1" +
                at.substr(19) + "/files/morning-tide.lrc\n");
  ASSERT_EQ(Cli(home, "search 'harbour lights' tide --json" + at, &out), 0) << out;
  EXPECT_NE(out.find("\"fromCache\": true, \"daysOld\": 0"), std::string::npos) << out;
  EXPECT_EQ(Cli(home, "search nobody nothing" + at, &out), 1);
  EXPECT_EQ(out, "cadenzo-cli: Not found. (from cache, 0 days old)\n");
  EXPECT_EQ(Cli(home, "search 'harbour lights' tide --no-cache" + at, &out), 1) << "asks the server, which is gone";
  // Only the page that was fetched is cached, so page 2 must go to the server and fails.
  EXPECT_EQ(Cli(home, "search 'harbour lights' tide --page 2" + at, &out), 1) << "other pages are not cached";

  ASSERT_EQ(Cli(home, "cache list", &out), 0) << out;
  // The query with no results is listed with its count of 0, next to the one with 2.
  EXPECT_NE(out.find("nobody - nothing\tsearched today\t0 results\n"), std::string::npos) << out;
  EXPECT_NE(out.find("harbour lights - tide\tsearched today\t2 results\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace cz
