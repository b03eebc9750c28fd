// CStrICmpDB: the string pool. Each distinct text, compared without regard to case, is stored once
// (UTF-16LE with its terminating zero); other records refer to it by its offset.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "filedb/file_index1.h"

namespace cz {

// Case folding that does not depend on the process locale (Unicode simple case folding), compared
// character by character: a strict weak order in which Hello and HELLO are equal.
int CompareFoldedText(std::u16string_view a, std::u16string_view b);

// The pool's text at a record offset, bounded by the used area; DbDamage when it has no end there.
std::u16string_view PoolTextAt(const CFileSpaceAllocator& space, uint32_t record);

struct CStrDBFunICmpStr {
  int operator()(const CFileSpaceAllocator& space, uint32_t a, uint32_t b) const {
    return CompareFoldedText(PoolTextAt(space, a), PoolTextAt(space, b));
  }
  int operator()(const CFileSpaceAllocator& space, std::u16string_view key, uint32_t record) const {
    return CompareFoldedText(key, PoolTextAt(space, record));
  }
};

class CStrICmpDB : public CFileIndex1<CStrDBFunICmpStr> {
 public:
  static constexpr uint8_t kKind = 0;

  bool Open(std::u16string_view fileName);
  using CFileIndex1::Open;
  // The offset of the record holding the text (case aside), added when missing; 0 when the pool is
  // closed, damaged or full. A text is stored up to its first zero character.
  uint32_t Intern(std::u16string_view text);
  // The text at an offset returned by Intern; empty for 0, or when the pool is closed or the offset
  // is not sound (which marks the pool damaged).
  std::u16string Text(uint32_t offset);
};

}  // namespace cz
