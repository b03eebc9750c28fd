// cadenzo-cli cache list | cache clear: the online search's cache of answers.
#include <cstdio>
#include <cstdlib>

#include "cli/verbs.h"
#include "online/cache_cli.h"
#include "online/day_number.h"
#include "base/text.h"

namespace cz::cli {
namespace {

int RunList(const CliArgs& args) {
  args.CheckAllUsed({});
  args.Expect(0);
  // Built with null arguments; here it serves only to reach the cache. When the cache can't be
  // opened, OpenCacheForTool fills why and the verb fails with that text.
  COnlineSearch search(nullptr, nullptr);
  std::string why;
  if (!OpenCacheForTool(search, why)) return Fail(why);
  const int32_t today = TodayDayNumber();
  std::string out;
  size_t records = 0;
  search.ForEachCached([&](const COnlineSearch::CachedSearch& s) {
    ++records;
    // Each record gets one line: "Artist - Title" (or just the title when no artist was stored),
    // its age from the absolute difference of day numbers (searched on day 100, today 103 gives
    // CacheAgeText(3)), and a singular or plural count. Each entry follows on its own tab-indented
    // line.
    out += U8(s.artist.empty() ? s.title : s.artist + u" - " + s.title) + "\t" + "searched " +
           CacheAgeText(std::abs(today - s.day)) + "\t" + std::to_string(s.entries.size()) +
           (s.entries.size() == 1 ? " result\n" : " results\n");
    for (const auto& e : s.entries)
      out += "\t" + U8(e.artist.empty() ? e.title : e.artist + u" - " + e.title) + "\t" + U8(e.fileName) + "\t" +
             U8(e.link) + "\n";
  });
  // With no records nothing was appended, so the whole output becomes the empty-cache message.
  if (records == 0) out = "The search cache is empty.\n";
  std::fputs(out.c_str(), stdout);
  return kExitOk;
}

int RunClear(const CliArgs& args) {
  args.CheckAllUsed({});
  args.Expect(0);
  COnlineSearch search(nullptr, nullptr);
  std::string why;
  if (!OpenCacheForTool(search, why)) return Fail(why);
  if (search.ClearCache() != kOk) return Fail(std::string("the search cache could not be cleared"));
  // Success prints the same message that list prints for an empty cache.
  std::puts("The search cache is empty.");
  return kExitOk;
}

const VerbRegistration kList{{"cache list",
                              "cache list",
                              "list the online search's cached answers: each title searched, how long ago, its results",
                              {},
                              RunList}};
const VerbRegistration kClear{{"cache clear", "cache clear", "empty the online search's cache", {}, RunClear}};

}  // namespace
}  // namespace cz::cli
