// CStrICmpDB: the string pool. Each distinct text, compared without regard to case, is stored once
// (UTF-16LE with its terminating zero); other records refer to it by its offset.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "filedb/file_index1.h"

namespace cz {

// Case folding that does not depend on the process locale (Unicode simple case folding), compared
// character by character: a strict weak order in which Hello and HELLO are equal.
int CompareFoldedText(std::u16string_view a, std::u16string_view b);

// The pool's text at a record offset, bounded by the used area; DbDamage when it has no end there.
std::u16string_view PoolTextAt(const CFileSpaceAllocator& space, uint32_t record);

// CompareFoldedText(key, PoolTextAt(space, record)) in one pass over the stored text.
int CompareFoldedToPool(std::u16string_view key, const CFileSpaceAllocator& space, uint32_t record);

struct CStrDBFunICmpStr {
  int operator()(const CFileSpaceAllocator& space, uint32_t a, uint32_t b) const {
    return CompareFoldedToPool(PoolTextAt(space, a), space, b);
  }
  int operator()(const CFileSpaceAllocator& space, std::u16string_view key, uint32_t record) const {
    return CompareFoldedToPool(key, space, record);
  }
};

// Look-ups go through a hash table in memory over the pool's records (built from the tree on the
// first look-up, kept up to date by Intern): one probe and one text comparison instead of a text
// comparison at every level of the tree. The tree stays the file's own index.
class CStrICmpDB : public CFileIndex1<CStrDBFunICmpStr> {
 public:
  static constexpr uint8_t kKind = 0;

  bool Open(std::u16string_view fileName);
  using CFileIndex1::Open;
  void Close();
  void Reset();
  // The offset of a record holding the text (case aside), or 0.
  uint32_t Find(std::u16string_view text);
  Result Remove(uint32_t record);
  // The offset of the record holding the text (case aside), added when missing; 0 when the pool is
  // closed, damaged or full. A text is stored up to its first zero character.
  uint32_t Intern(std::u16string_view text);
  // The text at an offset returned by Intern; empty for 0, or when the pool is closed or the offset
  // is not sound (which marks the pool damaged).
  std::u16string Text(uint32_t offset);

 private:
  struct Slot {
    uint32_t hash = 0;
    uint32_t record = 0;  // 0: empty
  };
  bool BuildTable();
  void Enter(uint32_t hash, uint32_t record);

  std::vector<Slot> table_;  // a power of two in size, at most half full
  size_t entered_ = 0;
  bool tableBuilt_ = false;
};

}  // namespace cz
