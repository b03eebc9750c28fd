/*
 * Manages the header of a record database that lives in a file-backed space. The header holds
 * fixed identifying fields, a record count, an index count and a table of four 8-byte slots, each
 * a tree root followed by a flags word. Open compares the header with the expected index count and
 * kind, and when they don't match it wipes the space and writes a fresh header. Records are
 * appended and counted, and each tree switches its root through SetRoot.
 */
#include "filedb/file_index_base.h"

#include <atomic>
#include <cstring>

#include "runtime/log.h"

namespace cz {
namespace {

constexpr uint32_t kHeaderSizeField = 4;
constexpr uint32_t kRecordCountField = 12;
constexpr uint32_t kIndexCountField = 20;
// The root of slot i is at 24 + 8*i and its flags are at 28 + 8*i, so slot 2 has its root at 40
// and its flags at 44.
constexpr uint32_t kSlotsField = 24;
constexpr uint32_t kSlotCount = 4;

}  // namespace

CFileIndexBase::~CFileIndexBase() { Close(); }

bool CFileIndexBase::Open(std::u16string_view fileName, uint32_t indexCount, uint8_t kind) {
  Close();
  if (indexCount == 0 || indexCount > kMaxIndexes) return false;
  // These are set before HeaderIsSound runs, because it compares the file against them.
  indexCount_ = indexCount;
  kind_ = kind;
  if (space_.Open(fileName, HeaderSizeFor(indexCount)) != kOk) return false;
  startedAfresh_ = !HeaderIsSound();
  // A header that doesn't match is not repaired but wiped, so the records are lost; startedAfresh_
  // lets the caller know.
  if (startedAfresh_) {
    space_.Reset();
    WriteHeader();
  }
  return true;
}

void CFileIndexBase::Close() {
  space_.Close();
  damaged_ = false;
  startedAfresh_ = false;
}

bool CFileIndexBase::HeaderIsSound() const {
  const uint8_t* h = space_.Mapping();
  if (LoadU16(h) != 'D' || LoadU16(h + 2) != 'B' || LoadU16(h + kHeaderSizeField) != HeaderSizeFor(indexCount_) ||
      LoadU16(h + 6) != 1 || h[8] != 4 || h[9] != kind_ || LoadU32(h + kIndexCountField) != indexCount_)
    return false;
  return space_.UsedIsSound();
}

void CFileIndexBase::WriteHeader() {
  uint8_t* h = space_.Mapping();
  std::memset(h, 0, space_.HeaderSize());
  StoreU16(h, 'D');
  StoreU16(h + 2, 'B');
  StoreU16(h + kHeaderSizeField, static_cast<uint16_t>(HeaderSizeFor(indexCount_)));
  StoreU16(h + 6, 1);
  h[8] = 4;
  h[9] = kind_;
  StoreU32(h + kIndexCountField, indexCount_);
  // Each slot starts with root 0 and flags 1, and CFileIndex1::Add indexes a record only when the
  // low bit of its slot's flags is set.
  for (uint32_t i = 0; i < kSlotCount; ++i) StoreU32(h + kSlotsField + 8 * i + 4, 1);
}

void CFileIndexBase::Reset() {
  if (!space_.IsOpen()) return;
  space_.Reset();
  WriteHeader();
  damaged_ = false;
}

void CFileIndexBase::MarkDamaged(const char* what) {
  // The failure is logged only the first time, until Close or Reset clears the mark.
  if (!damaged_) CZ_LOG_FAILURE(u"Database damaged (%s)", what);
  damaged_ = true;
}

uint32_t CFileIndexBase::AddRecord(const void* bytes, uint32_t size) {
  if (!Usable() || size == 0) return 0;
  const uint32_t at = space_.AllocOffset(size);
  if (!at) return 0;
  std::memcpy(space_.Area() + at, bytes, size);
  // The count moves only after the headroom is secured, so a failed reserve leaves the copied
  // bytes in the area but uncounted.
  if (space_.Reserve(kAddHeadroom) != kOk) return 0;
  uint8_t* count = space_.Mapping() + kRecordCountField;
  StoreU32(count, LoadU32(count) + 1);
  return at;
}

uint32_t CFileIndexBase::RecordCount() const {
  return space_.IsOpen() ? LoadU32(space_.Mapping() + kRecordCountField) : 0;
}

void CFileIndexBase::DecrementRecordCount() {
  uint8_t* count = space_.Mapping() + kRecordCountField;
  // The count stays at 0 instead of wrapping.
  if (const uint32_t n = LoadU32(count)) StoreU32(count, n - 1);
}

uint32_t CFileIndexBase::RootOf(uint32_t index) const {
  return space_.IsOpen() && index < kSlotCount ? LoadU32(space_.Mapping() + kSlotsField + 8 * index) : 0;
}

void CFileIndexBase::SetRoot(uint32_t index, uint32_t nodeOffset) {
  // The one store that makes a changed tree visible: every node it reaches was written before it,
  // so a process killed at any moment leaves either the old tree or the new one.
  std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(space_.Mapping() + kSlotsField + 8 * index))
      .store(nodeOffset, std::memory_order_release);
}

uint32_t CFileIndexBase::FlagsOf(uint32_t index) const {
  return space_.IsOpen() && index < kSlotCount ? LoadU32(space_.Mapping() + kSlotsField + 8 * index + 4) : 0;
}

void CFileIndexBase::SetFlags(uint32_t index, uint32_t flags) {
  StoreU32(space_.Mapping() + kSlotsField + 8 * index + 4, flags);
}

}  // namespace cz
