// Arbitrary bytes as the two files of the search cache (the string pool and the cache whose records
// point into it): looking up, listing and storing must end without a crash or a hang, and damage
// empties both files, after which the cache works again.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "online/online_search.h"
#include "base/text.h"

using namespace cz;

namespace {

void Write(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

// Input: a 4-byte little-endian length of the pool's bytes, the pool's bytes, the cache's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    std::string d = "/tmp/cadenzo-fuzz-cache-" + std::to_string(getpid());
    mkdir(d.c_str(), 0700);
    return d;
  }();
  if (size < 4) return 0;
  uint32_t poolSize;
  std::memcpy(&poolSize, data, 4);
  data += 4;
  size -= 4;
  if (poolSize > size) poolSize = static_cast<uint32_t>(size);
  Write(dir + "/dbString.db", data, poolSize);
  Write(dir + "/dbCacheSearch.db", data + poolSize, size - poolSize);

  COnlineSearch search(nullptr, nullptr);
  if (search.OpenDatabases(U16(dir)) != kOk) std::abort();
  OnlineResultList list;
  for (const char16_t* title : {u"Hello", u"abc", u"Zed", u"Yesterday (Live)", u"1999"})
    search.GetCached(u"Artist", title, &list, nullptr);
  size_t listed = 0;
  search.ForEachCached([&](const COnlineSearch::CachedSearch&) { ++listed; });
  const OnlineEntry entry{u"A", u"Hello", u"", u"hello.lrc", u"u", u"http://x/1"};
  search.StoreResults(u"A", u"Hello", u"", {entry});
  search.StoreResults(u"A", u"hello", u"", {entry, entry});
  // Whatever the files held, what was just stored can be read back (the damage, if any, is gone).
  if (search.StoreResults(u"B", u"Fresh Title", u"", {entry}) == kOk &&
      !search.GetCached(u"B", u"Fresh Title", &list, nullptr))
    std::abort();
  return 0;
}
