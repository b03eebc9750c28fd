// The search cache's records: one per searched title, every text an offset into the string pool.
//   0 day number, 4 artist, 8 title (the key), 12 album, 16 size (20 + 20 x count), 18 count,
//   19 flags (bit 0: the title has significant characters; bit 1: the artist has), 20 entries of
//   20 bytes: artist, title, file name, uploader, link.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "filedb/str_db.h"

namespace cz {

constexpr uint32_t kCacheRecordHeader = 20;
constexpr uint32_t kCacheEntrySize = 20;
constexpr uint32_t kCacheMaxEntries = 255;
constexpr uint8_t kTitleSignificant = 1;
constexpr uint8_t kArtistSignificant = 2;

// Something is left of the name once the local search's name normalisation has skipped brackets,
// punctuation and spacing.
bool HasSignificantCharacters(std::u16string_view name);

// Titles as the cache orders them: the local search's name comparison (loose when either title has
// significant characters, strict otherwise), then the first counting characters that differ, ASCII
// letters without case. A strict weak order: it sorts by each title's sequence of counting characters.
int CompareTitles(std::u16string_view a, bool aSignificant, std::u16string_view b, bool bSignificant);

struct CacheEntryOffsets {
  uint32_t artist = 0, title = 0, fileName = 0, uploader = 0, link = 0;
};

// A record as it is stored.
struct CacheRecord {
  int32_t day = 0;
  uint32_t artist = 0, title = 0, album = 0;
  uint8_t flags = 0;
  std::vector<CacheEntryOffsets> entries;

  uint32_t Size() const { return kCacheRecordHeader + kCacheEntrySize * static_cast<uint32_t>(entries.size()); }
  std::string Bytes() const;
  // Reads and checks the record at an offset of the cache (DbDamage when it does not fit).
  static CacheRecord Read(const CFileSpaceAllocator& space, uint32_t record);
  // The room the record had when it was written: its size field.
  static uint32_t StoredSize(const CFileSpaceAllocator& space, uint32_t record);
  // Overwrites a reachable record: entries first, then its header, so that a process killed half
  // way leaves a record whose every offset is still one of the pool's.
  void Overwrite(CFileSpaceAllocator& space, uint32_t record) const;
};

struct TitleKey {
  std::u16string_view title;
  bool significant = false;
};

// COnlineSearch::CFunLyricsCmpByTitle: records by their title only; the titles are in the pool.
struct CFunLyricsCmpByTitle {
  CStrICmpDB* pool = nullptr;
  TitleKey KeyOf(const CFileSpaceAllocator& space, uint32_t record) const;
  int operator()(const CFileSpaceAllocator& space, uint32_t a, uint32_t b) const {
    const TitleKey x = KeyOf(space, a), y = KeyOf(space, b);
    return CompareTitles(x.title, x.significant, y.title, y.significant);
  }
  int operator()(const CFileSpaceAllocator& space, const TitleKey& key, uint32_t record) const {
    const TitleKey y = KeyOf(space, record);
    return CompareTitles(key.title, key.significant, y.title, y.significant);
  }
};

}  // namespace cz
