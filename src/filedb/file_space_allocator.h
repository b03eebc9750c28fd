// CFileSpaceAllocator: one file mapped into memory, a header followed by an area that only grows.
// Everything inside the file refers to the area by offsets; an address is valid only until the next
// allocation, which may move the mapping.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace cz {

// Result codes of the mapping (they have no texts of their own).
enum : Result {
  kDbNotOpen = 25,
  kDbMapFailed = 26,  // also: the file could not be made larger (a full disk)
  kDbViewFailed = 27,
};

constexpr uint32_t kDbMinFileSize = 5120;
constexpr uint32_t kDbAreaHeaderSize = 12;
// Offsets are 32-bit; a lyrics cache never comes near this.
constexpr uint64_t kDbMaxFileSize = 1ull << 30;

// Thrown by the checked accessors when something read from the file points outside the used area;
// caught at each database's public operations, which then report the file as damaged.
struct DbDamage {
  const char* what;
};

class CFileSpaceAllocator {
 public:
  CFileSpaceAllocator() = default;
  virtual ~CFileSpaceAllocator();
  CFileSpaceAllocator(const CFileSpaceAllocator&) = delete;
  CFileSpaceAllocator& operator=(const CFileSpaceAllocator&) = delete;

  // Maps the file (created with 5120 bytes when missing) and takes an exclusive lock on it, so that
  // a second instance of the program cannot write into it at the same time. 0, 35, 26 or 27.
  Result Open(std::u16string_view fileName, uint32_t headerSize);
  void Close();
  bool IsOpen() const { return map_ != nullptr; }
  // The last Open failed because another process holds the file.
  bool LockedByOther() const { return lockedByOther_; }

  // New space of n bytes (used grows to a multiple of 4): its offset, or 0 when the file could not grow.
  uint32_t AllocOffset(uint32_t n);
  void* Alloc(uint32_t n);
  // Grows now if an allocation of n bytes would have to.
  Result Reserve(uint32_t n);
  // 0, 25, 26 (could not grow: the database stays open and unchanged) or 27 (closed).
  Result Grow(uint64_t newSize);
  // Empties the area (used 12).
  void Reset();

  uint8_t* Mapping() const { return map_; }
  uint8_t* Area() const { return map_ ? map_ + headerSize_ : nullptr; }
  uint64_t MappedSize() const { return mappedSize_; }
  uint32_t HeaderSize() const { return headerSize_; }
  uint32_t Capacity() const { return static_cast<uint32_t>(mappedSize_ - headerSize_); }
  uint32_t Used() const;
  // The area header's used field is a multiple of 4 between 12 and the capacity.
  bool UsedIsSound() const;

  // [offset, offset + size) inside the used part of the area, past its header; else DbDamage.
  const uint8_t* At(uint32_t offset, uint32_t size) const;
  uint8_t* MutableAt(uint32_t offset, uint32_t size) { return const_cast<uint8_t*>(At(offset, size)); }

 private:
  void SetUsed(uint32_t used);
  Result GrowFor(uint32_t n);
  void Unmap();

  std::u16string fileName_;
  int fd_ = -1;
  uint8_t* map_ = nullptr;
  uint64_t mappedSize_ = 0;
  uint32_t headerSize_ = 0;
  bool lockedByOther_ = false;
};

// Little-endian integers inside the mapping (the program runs on little-endian machines only).
inline uint32_t LoadU32(const uint8_t* p) {
  uint32_t v;
  __builtin_memcpy(&v, p, 4);
  return v;
}
inline void StoreU32(uint8_t* p, uint32_t v) { __builtin_memcpy(p, &v, 4); }
inline uint16_t LoadU16(const uint8_t* p) {
  uint16_t v;
  __builtin_memcpy(&v, p, 2);
  return v;
}
inline void StoreU16(uint8_t* p, uint16_t v) { __builtin_memcpy(p, &v, 2); }

}  // namespace cz
