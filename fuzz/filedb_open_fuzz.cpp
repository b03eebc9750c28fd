// Arbitrary bytes opened as the string pool: opening, looking up, adding, removing and the whole
// check must end without a crash or a hang; damage is reported, and after the owner's reset the
// pool works again.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "filedb/str_db.h"
#include "base/text.h"

using namespace cz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/cadenzo-fuzz-filedb-" + std::to_string(getpid()) + ".db";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  CStrICmpDB pool;
  if (!pool.Open(U16(path))) std::abort();
  const std::u16string keys[] = {u"", u"a", u"Hello", u"HELLO", u"zzzz", u"\u4e2d\u6587"};
  for (const auto& k : keys)
    if (const uint32_t r = pool.Find(std::u16string_view(k))) pool.Text(r);
  pool.ForEach([&](uint32_t r) { return pool.Text(r), true; });
  const uint32_t added = pool.Intern(u"Added");
  if (added && pool.Find(std::u16string_view(u"added")) != added && !pool.Damaged()) std::abort();
  if (added) pool.Remove(added);
  pool.Verify();
  if (pool.Damaged()) pool.Reset();
  if (pool.Intern(u"after") == 0 || !pool.Verify()) std::abort();
  pool.Close();
  unlink(path.c_str());
  return 0;
}
