// What the command-line tool shows of the search cache, shared by its cache and search verbs.
#pragma once
#include <string>

#include "online/online_search.h"

namespace cz {

// "searched today", "searched 1 day ago", "searched N days ago".
std::string CacheAgeText(int32_t days);
// Opens the cache in AppDir for a verb; on failure the message the verb prints.
bool OpenCacheForTool(COnlineSearch& search, std::string& why);

}  // namespace cz
