/*
 * Implements the two byte sources. CMILocalFile reads a regular local file through stdio with
 * 64-bit offsets. CMIMemory serves a string it owns. While CMILocalFile has no open file, its
 * calls answer 0 bytes, failure, -1 or end.
 */
#include "engine/input/media_input.h"

#include <unistd.h>

#include <cstring>

#include "engine/engine_result.h"
#include "platform/files.h"
#include "base/text.h"

namespace cz::engine {

Result CMILocalFile::Open(std::u16string_view path) {
  // Reopening closes the previous file first; path_ is kept even when the open fails.
  Close();
  path_ = path;
  // Only regular files are songs: a folder would open, a pipe would hold the open for ever.
  Result why = kOk;
  const int fd = OpenRegularFile(path, why);
  // Only kLastErrorText, which carries the reason, passes through; any other failure becomes
  // kOpenInputFailed.
  if (fd < 0) return why == kLastErrorText ? why : kOpenInputFailed;
  // On success the FILE owns fd and fclose closes it; on failure fd must still be closed here.
  file_ = ::fdopen(fd, "rb");
  if (!file_) {
    ::close(fd);
    return kOpenInputFailed;
  }
  return kOk;
}

size_t CMILocalFile::Read(void* buffer, size_t n) { return file_ ? std::fread(buffer, 1, n, file_) : 0; }

Result CMILocalFile::SeekTo(int64_t offset, int origin) {
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  // origin is checked before it indexes kWhence.
  if (!file_ || origin < 0 || origin > 2) return kInputSeekFailed;
  return ::fseeko(file_, static_cast<off_t>(offset), kWhence[origin]) == 0 ? kOk : kInputSeekFailed;
}

// Measures the size by seeking to the end and back. The read position is restored before success
// is reported.
Result CMILocalFile::GetFileSize(int64_t& size) {
  if (!file_) return kInputSeekFailed;
  const off_t here = ::ftello(file_);
  if (here < 0 || ::fseeko(file_, 0, SEEK_END) != 0) return kInputSeekFailed;
  size = ::ftello(file_);
  if (::fseeko(file_, here, SEEK_SET) != 0 || size < 0) return kInputSeekFailed;
  return kOk;
}

int64_t CMILocalFile::Tell() { return file_ ? ::ftello(file_) : -1; }
bool CMILocalFile::AtEnd() { return !file_ || std::feof(file_); }
bool CMILocalFile::HasError() { return file_ && std::ferror(file_); }

void CMILocalFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

// Copies at most what lies between pos_ and the end, and a position past the end reads 0. Example:
// with 10 bytes, pos_ 8 and n 4, it copies 2 bytes, leaves pos_ at 10 and sets atEnd_.
size_t CMIMemory::Read(void* buffer, size_t n) {
  const auto size = static_cast<int64_t>(bytes_.size());
  const int64_t left = pos_ < size ? size - pos_ : 0;
  const size_t take = n < static_cast<uint64_t>(left) ? n : static_cast<size_t>(left);
  if (take) std::memcpy(buffer, bytes_.data() + pos_, take);
  pos_ += static_cast<int64_t>(take);
  atEnd_ = take < n;
  return take;
}

// A position past the end is allowed and reads nothing. Negative targets and an overflowing sum
// are refused. Any seek that succeeds clears atEnd_.
Result CMIMemory::SeekTo(int64_t offset, int origin) {
  const int64_t base = origin == kFromStart ? 0 : origin == kFromCurrent ? pos_ : static_cast<int64_t>(bytes_.size());
  if (origin < 0 || origin > 2) return kInputSeekFailed;
  if (offset > INT64_MAX - base && offset > 0) return kInputSeekFailed;
  const int64_t target = base + offset;
  if (target < 0) return kInputSeekFailed;
  pos_ = target;
  atEnd_ = false;
  return kOk;
}

}  // namespace cz::engine
