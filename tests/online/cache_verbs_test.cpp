// cadenzo-cli cache list and cache clear over a cache filled by the online search.
#include <gtest/gtest.h>

#include "online/online_search.h"
#include "base/text.h"
#include "test_support.h"

namespace cz {
namespace {

using test::TempDir;

int Cli(const TempDir& home, const std::string& words, std::string* out) {
  return test::RunCommand("CADENZO_HOME='" + home.path() + "' " + test::CliPath() + " " + words + " 2>&1", out);
}

TEST(CacheVerbs, ListAndClear) {
  TempDir home;
  {
    COnlineSearch search(nullptr, nullptr);
    ASSERT_EQ(search.OpenDatabases(U16(home.path())), kOk);
    ASSERT_EQ(search.StoreResults(u"The Beatles", u"Yesterday", u"",
                                  {{u"The Beatles", u"Yesterday", u"", u"yesterday.lrc", u"me", u"http://s/1"}}),
              kOk);
    ASSERT_EQ(search.StoreResults(u"", u"Nothing Found", u"", {}), kOk);

    // While the program holds the cache the tool says so and leaves it alone.
    std::string out;
    EXPECT_EQ(Cli(home, "cache clear", &out), 1);
    EXPECT_EQ(out, "cadenzo-cli: the search cache is in use by another Cadenzo process\n");
  }
  std::string out;
  ASSERT_EQ(Cli(home, "cache list", &out), 0) << out;
  EXPECT_EQ(out,
            "Nothing Found\tsearched today\t0 results\n"
            "The Beatles - Yesterday\tsearched today\t1 result\n"
            "\tThe Beatles - Yesterday\tyesterday.lrc\thttp://s/1\n");
  ASSERT_EQ(Cli(home, "cache clear", &out), 0) << out;
  ASSERT_EQ(Cli(home, "cache list", &out), 0) << out;
  EXPECT_EQ(out, "The search cache is empty.\n");
  EXPECT_EQ(Cli(home, "cache list extra", &out), 2);
}

}  // namespace
}  // namespace cz
