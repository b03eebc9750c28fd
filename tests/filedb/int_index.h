// A database whose records are 8 bytes: a key and a serial number, ordered by the key only, so that
// equal keys are easy to make and tell apart.
#pragma once
#include <cstdint>
#include <string>

#include "filedb/file_index1.h"
#include "base/text.h"

namespace cz::test {

struct IntRecord {
  int32_t key;
  uint32_t serial;
};

struct IntCompare {
  static int32_t KeyOf(const CFileSpaceAllocator& space, uint32_t record) {
    return static_cast<int32_t>(LoadU32(space.At(record, 8)));
  }
  static int Sign(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
  int operator()(const CFileSpaceAllocator& space, uint32_t a, uint32_t b) const {
    return Sign(KeyOf(space, a), KeyOf(space, b));
  }
  int operator()(const CFileSpaceAllocator& space, int32_t key, uint32_t record) const {
    return Sign(key, KeyOf(space, record));
  }
};

class IntIndex : public CFileIndex1<IntCompare> {
 public:
  bool Open(const std::string& path) { return CFileIndex1::Open(U16(path), 1, 3); }
  uint32_t Add(int32_t key, uint32_t serial) {
    const IntRecord r{key, serial};
    return CFileIndex1::Add(&r, sizeof r);
  }
  IntRecord At(uint32_t record) {
    IntRecord r{};
    __builtin_memcpy(&r, Space().At(record, 8), 8);
    return r;
  }
};

}  // namespace cz::test
