/*
 * Reads and writes the search cache's fixed-layout records and orders them by title. Bytes builds
 * a new record, Read parses and checks one in place, and Overwrite rewrites one in place.
 * CFunLyricsCmpByTitle fetches each record's title from the string pool so that the index can
 * compare records with CompareTitles.
 */
#include "online/search_cache_record.h"

#include <cstring>

#include "lyrics/search/name_match.h"

namespace cz {
namespace {

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

void PutEntry(uint8_t* at, const CacheEntryOffsets& e) {
  StoreU32(at, e.artist);
  StoreU32(at + 4, e.title);
  StoreU32(at + 8, e.fileName);
  StoreU32(at + 12, e.uploader);
  StoreU32(at + 16, e.link);
}

void PutHeader(uint8_t* at, const CacheRecord& r) {
  StoreU32(at, static_cast<uint32_t>(r.day));
  StoreU32(at + 4, r.artist);
  StoreU32(at + 8, r.title);
  StoreU32(at + 12, r.album);
}

}  // namespace

// The name is compared with an empty one: if its side is not used up, at least one character
// counted.
bool HasSignificantCharacters(std::u16string_view name) { return !CompareNames(name, u"", false).aUsedUp; }

int CompareTitles(std::u16string_view a, bool aSignificant, std::u16string_view b, bool bSignificant) {
  const NameComparison c = CompareNames(a, b, !(aSignificant || bSignificant));
  if (c.Complete()) return 0;
  // A title whose counting characters run out first sorts first, so "ab" against "abc" gives -1.
  if (c.aUsedUp) return -1;
  if (c.bUsedUp) return 1;
  // Otherwise the characters at aEnd and bEnd decide, with A to Z folded to lower case first.
  return FoldAscii(a[c.aEnd]) < FoldAscii(b[c.bEnd]) ? -1 : 1;
}

std::string CacheRecord::Bytes() const {
  // Size() is 20 plus 20 per entry, so 3 entries make 80 bytes; 255 entries make 5120, which fits
  // the 16-bit size field.
  std::string out(Size(), '\0');
  uint8_t* p = reinterpret_cast<uint8_t*>(out.data());
  PutHeader(p, *this);
  StoreU16(p + 16, static_cast<uint16_t>(Size()));
  p[18] = static_cast<uint8_t>(entries.size());
  p[19] = flags;
  for (size_t i = 0; i < entries.size(); ++i) PutEntry(p + kCacheRecordHeader + kCacheEntrySize * i, entries[i]);
  return out;
}

uint32_t CacheRecord::StoredSize(const CFileSpaceAllocator& space, uint32_t record) {
  // Only the header is mapped; this is the size the writer stored, not one recomputed from the
  // count.
  return LoadU16(space.At(record, kCacheRecordHeader) + 16);
}

CacheRecord CacheRecord::Read(const CFileSpaceAllocator& space, uint32_t record) {
  if (record % 4 != 0) throw DbDamage{"misaligned cache record"};
  const uint8_t* h = space.At(record, kCacheRecordHeader);
  CacheRecord r;
  r.day = static_cast<int32_t>(LoadU32(h));
  r.artist = LoadU32(h + 4);
  r.title = LoadU32(h + 8);
  r.album = LoadU32(h + 12);
  const uint32_t size = LoadU16(h + 16);
  const uint32_t count = h[18];
  r.flags = h[19];
  // The stored size must cover the counted entries (count 3 needs at least 80); a larger size
  // passes.
  if (size < kCacheRecordHeader + kCacheEntrySize * count) throw DbDamage{"cache record shorter than its entries"};
  const uint8_t* e = space.At(record, kCacheRecordHeader + kCacheEntrySize * count) + kCacheRecordHeader;
  r.entries.resize(count);
  for (uint32_t i = 0; i < count; ++i, e += kCacheEntrySize)
    r.entries[i] = {LoadU32(e), LoadU32(e + 4), LoadU32(e + 8), LoadU32(e + 12), LoadU32(e + 16)};
  return r;
}

void CacheRecord::Overwrite(CFileSpaceAllocator& space, uint32_t record) const {
  uint8_t* p = space.MutableAt(record, Size());
  for (size_t i = 0; i < entries.size(); ++i) PutEntry(p + kCacheRecordHeader + kCacheEntrySize * i, entries[i]);
  p[19] = flags;
  p[18] = static_cast<uint8_t>(entries.size());
  StoreU16(p + 16, static_cast<uint16_t>(Size()));
  PutHeader(p, *this);
}

TitleKey CFunLyricsCmpByTitle::KeyOf(const CFileSpaceAllocator& space, uint32_t record) const {
  if (record % 4 != 0) throw DbDamage{"misaligned cache record"};
  const uint8_t* h = space.At(record, kCacheRecordHeader);
  if (!pool || !pool->IsOpen()) throw DbDamage{"string pool closed"};
  // The key is the pool text at the title offset (byte 8) plus flag bit 0, which chooses loose or
  // strict comparison.
  return {PoolTextAt(pool->Space(), LoadU32(h + 8)), (h[19] & kTitleSignificant) != 0};
}

}  // namespace cz
