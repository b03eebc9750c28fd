// CFileIndexBase: a database in one mapped file: a header naming its kind and its index roots,
// then records appended to the area. A file that does not pass the header checks is started afresh.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "filedb/file_space_allocator.h"

namespace cz {

class CFileIndexBase {
 public:
  static constexpr uint32_t kMaxIndexes = 4;
  static constexpr uint32_t kAddHeadroom = 96;
  static constexpr uint32_t HeaderSizeFor(uint32_t indexCount) { return 36 + 20 * indexCount; }

  CFileIndexBase() = default;
  virtual ~CFileIndexBase();
  CFileIndexBase(const CFileIndexBase&) = delete;
  CFileIndexBase& operator=(const CFileIndexBase&) = delete;

  // True when the database is usable. A file that is not a sound database of this kind and index
  // count is emptied and reused (StartedAfresh tells).
  virtual bool Open(std::u16string_view fileName, uint32_t indexCount, uint8_t kind);
  void Close();
  bool IsOpen() const { return space_.IsOpen(); }
  bool StartedAfresh() const { return startedAfresh_; }
  bool LockedByOther() const { return space_.LockedByOther(); }

  // The new record's offset, or 0 when the file could not grow.
  uint32_t AddRecord(const void* bytes, uint32_t size);
  uint32_t RecordCount() const;

  // Something read from the file pointed where it must not: every operation refuses until Reset.
  bool Damaged() const { return damaged_; }
  void MarkDamaged(const char* what);
  // Empties the database (the file keeps its size) and clears the damage mark.
  void Reset();

  CFileSpaceAllocator& Space() { return space_; }
  const CFileSpaceAllocator& Space() const { return space_; }
  // Index slot i: the root node's offset (0 for an empty tree) and its flags (bit 0: maintained).
  uint32_t RootOf(uint32_t index) const;
  void SetRoot(uint32_t index, uint32_t nodeOffset);
  uint32_t FlagsOf(uint32_t index) const;
  void SetFlags(uint32_t index, uint32_t flags);

 protected:
  void DecrementRecordCount();
  bool Usable() const { return space_.IsOpen() && !damaged_; }

 private:
  bool HeaderIsSound() const;
  void WriteHeader();

  CFileSpaceAllocator space_;
  uint32_t indexCount_ = 0;
  uint8_t kind_ = 0;
  bool startedAfresh_ = false;
  bool damaged_ = false;
};

}  // namespace cz
