/*
 * Maps one database file into memory, holds an exclusive flock on it while open, and hands out
 * space by advancing a used counter kept in the area header at headerSize_ bytes into the mapping.
 * When an allocation would not fit, Reserve and GrowFor extend the file with posix_fallocate and
 * then mremap it, so any address from Area, Alloc or At is stale after an allocation. At checks
 * every offset read from the file against the used part and throws DbDamage outside it.
 */
#include "filedb/file_space_allocator.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstring>

#include "base/text.h"
#include "runtime/log.h"

// LoadU32 and StoreU32 copy native bytes, so on a big-endian machine every stored integer would
// read backwards; the build is refused instead.
static_assert(std::endian::native == std::endian::little, "the database files are mapped as they are stored");

namespace cz {
namespace {

// Byte offsets inside the 12-byte area header; Reset zeroes the word at 0, so the first offset
// ever handed out is 12.
constexpr uint32_t kUsedField = 8;
constexpr uint32_t kCapacityField = 4;

std::u16string ErrorText(int error) { return U16(std::strerror(error)); }

}  // namespace

CFileSpaceAllocator::~CFileSpaceAllocator() { Close(); }

Result CFileSpaceAllocator::Open(std::u16string_view fileName, uint32_t headerSize) {
  Close();
  fileName_ = fileName;
  headerSize_ = headerSize;
  lockedByOther_ = false;
  const std::string path = NativePath(fileName);
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    CZ_LOG_FAILURE(u"Cannot open %s: %s", fileName_, ErrorText(errno));
    return kOpenFileFailed;
  }
  // Non-blocking: a file held by another process fails at once with EWOULDBLOCK, recorded so
  // callers can tell it from other lock errors.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    lockedByOther_ = errno == EWOULDBLOCK;
    CZ_LOG_FAILURE(u"Cannot lock %s: %s", fileName_, lockedByOther_ ? u"in use by another process" : ErrorText(errno));
    ::close(fd_);
    fd_ = -1;
    return kOpenFileFailed;
  }
  struct stat st {};
  // Offsets and Capacity are 32-bit, so a larger file is refused rather than mapped.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kDbMaxFileSize) {
    CZ_LOG_FAILURE(u"%s is not a database file of a usable size", fileName_);
    Close();
    return kOpenFileFailed;
  }
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size < kDbMinFileSize) {
    // Space is taken on the disk before the mapping sees it: a full disk fails here, not with SIGBUS.
    if (const int error = ::posix_fallocate(fd_, 0, kDbMinFileSize)) {
      CZ_LOG_FAILURE(u"Cannot size %s: %s", fileName_, ErrorText(error));
      Close();
      return kDbMapFailed;
    }
    size = kDbMinFileSize;
  }
  void* map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (map == MAP_FAILED) {
    CZ_LOG_FAILURE(u"Cannot map %s: %s", fileName_, ErrorText(errno));
    Close();
    return kDbViewFailed;
  }
  map_ = static_cast<uint8_t*>(map);
  mappedSize_ = size;
  // Capacity is always derived from the mapping size, so the stored field is rewritten on every
  // open and growth.
  StoreU32(Area() + kCapacityField, Capacity());
  return kOk;
}

void CFileSpaceAllocator::Unmap() {
  if (map_) ::munmap(map_, mappedSize_);
  map_ = nullptr;
  mappedSize_ = 0;
}

void CFileSpaceAllocator::Close() {
  Unmap();
  if (fd_ >= 0) ::close(fd_);  // also releases the lock
  fd_ = -1;
}

uint32_t CFileSpaceAllocator::Used() const { return map_ ? LoadU32(Area() + kUsedField) : 0; }

void CFileSpaceAllocator::SetUsed(uint32_t used) { StoreU32(Area() + kUsedField, used); }

bool CFileSpaceAllocator::UsedIsSound() const {
  const uint32_t used = Used();
  return map_ && used >= kDbAreaHeaderSize && used <= Capacity() && used % 4 == 0;
}

const uint8_t* CFileSpaceAllocator::At(uint32_t offset, uint32_t size) const {
  if (!map_) throw DbDamage{"database closed"};
  const uint32_t used = Used();
  // Testing offset > used first keeps used - offset from wrapping, and comparing size with that
  // room avoids overflowing offset + size: used 100, offset 96, size 8 gives 8 > 4 and throws.
  if (offset < kDbAreaHeaderSize || offset > used || size > used - offset || used > Capacity())
    throw DbDamage{"offset outside the used area"};
  return Area() + offset;
}

Result CFileSpaceAllocator::Grow(uint64_t newSize) {
  if (!map_) return kDbNotOpen;
  // Always a multiple of 4 strictly above the request: 5121 becomes 5124, 5124 becomes 5128.
  newSize = (newSize & ~uint64_t{3}) + 4;
  if (newSize < kDbMinFileSize) newSize = kDbMinFileSize;
  if (newSize > kDbMaxFileSize) {
    CZ_LOG_FAILURE(u"%s would grow past its limit", fileName_);
    return kDbMapFailed;
  }
  if (newSize <= mappedSize_) return kOk;
  if (const int error =
          ::posix_fallocate(fd_, static_cast<off_t>(mappedSize_), static_cast<off_t>(newSize - mappedSize_))) {
    CZ_LOG_FAILURE(u"Cannot grow %s: %s", fileName_, ErrorText(error));
    return kDbMapFailed;
  }
  // On failure mremap leaves the old mapping in place, so the database stays usable as it was.
  void* map = ::mremap(map_, mappedSize_, newSize, MREMAP_MAYMOVE);
  if (map == MAP_FAILED) {
    CZ_LOG_FAILURE(u"Cannot map %s again: %s", fileName_, ErrorText(errno));
    return kDbViewFailed;
  }
  map_ = static_cast<uint8_t*>(map);
  mappedSize_ = newSize;
  StoreU32(Area() + kCapacityField, Capacity());
  return kOk;
}

Result CFileSpaceAllocator::GrowFor(uint32_t n) {
  // Grows by a fifth unless that is short of the need: mapped 5120 and n 100 give 6144, then 6148;
  // n 2000 gives byNeed 7124, rounded to 7128.
  const uint64_t byFifth = static_cast<uint64_t>(static_cast<double>(mappedSize_) * 1.2);
  const uint64_t byNeed = mappedSize_ + n + 4;
  return Grow(byFifth < mappedSize_ + n ? byNeed : byFifth);
}

Result CFileSpaceAllocator::Reserve(uint32_t n) {
  if (!map_) return kDbNotOpen;
  if (uint64_t{Used()} + n < Capacity()) return kOk;
  return GrowFor(n);
}

uint32_t CFileSpaceAllocator::AllocOffset(uint32_t n) {
  if (!map_ || !UsedIsSound()) return 0;
  if (Reserve(n) != kOk) return 0;
  const uint32_t at = Used();
  // Rounds the end up to a multiple of 4 in 64 bits: used 12 and n 6 give 20.
  const uint64_t next = (uint64_t{at} + n + 3) & ~uint64_t{3};
  if (next > Capacity()) return 0;
  SetUsed(static_cast<uint32_t>(next));
  return at;
}

void* CFileSpaceAllocator::Alloc(uint32_t n) {
  const uint32_t at = AllocOffset(n);
  // Area offsets start at 12, so 0 can stand for failure.
  return at ? Area() + at : nullptr;
}

void CFileSpaceAllocator::Reset() {
  if (!map_) return;
  StoreU32(Area(), 0);
  StoreU32(Area() + kCapacityField, Capacity());
  SetUsed(kDbAreaHeaderSize);
}

}  // namespace cz
