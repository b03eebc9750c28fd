/*
 * Gives the command-line verbs a phrase for a cache entry's age, and opens the search cache,
 * turning a failure into the message to print.
 */
#include "online/cache_cli.h"

namespace cz {

std::string CacheAgeText(int32_t days) {
  // Zero days reads "today", one day reads singular, and any other count reads plural.
  if (days == 0) return "today";
  return std::to_string(days) + (days == 1 ? " day ago" : " days ago");
}

bool OpenCacheForTool(COnlineSearch& search, std::string& why) {
  if (search.OpenDatabases() == kOk) return true;
  why = search.CacheLockedByOther() ? "the search cache is in use by another Cadenzo process"
                                    : "the search cache cannot be opened (see log.txt)";
  return false;
}

}  // namespace cz
