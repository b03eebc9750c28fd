/*
 * Maps URL paths to files under the served root and reads them without leaving it.
 * ServedRelativePath checks the URL's form; OpenBelow then opens that relative path one element at
 * a time from the root's descriptor; ReadRegularFile reads the opened file up to a size limit.
 */
#include "lyricsd/served_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lyricsd/lyrics_scan.h"

namespace cz {

std::optional<std::string> ServedRelativePath(std::string_view urlPath) {
  if (urlPath == "/kzver.xml") return std::string("kzver.xml");
  constexpr std::string_view kFiles = "/files/";
  if (!urlPath.starts_with(kFiles)) return std::nullopt;
  const std::string_view relative = urlPath.substr(kFiles.size());
  // Refuses an empty path and any NUL byte, since the path later becomes C strings for openat.
  if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
  size_t start = 0;
  while (true) {
    const size_t slash = relative.find('/', start);
    const std::string_view element = relative.substr(start, slash == std::string_view::npos ? slash : slash - start);
    // An empty element, as in "a//b.lrc" or a trailing "/", and any "." or ".." are refused, so
    // the path cannot climb out of the root.
    if (element.empty() || element == "." || element == "..") return std::nullopt;
    if (slash == std::string_view::npos) {
      if (!IsServedLyricsName(element)) return std::nullopt;
      break;
    }
    start = slash + 1;
  }
  return std::string(relative);
}

int OpenBelow(int rootFd, const std::string& relative) {
  // The root descriptor is duplicated so that it stays open while each descriptor used in the walk
  // is closed.
  int dir = dup(rootFd);
  size_t start = 0;
  while (dir >= 0) {
    const size_t slash = relative.find('/', start);
    const std::string element = relative.substr(start, slash == std::string::npos ? slash : slash - start);
    const bool last = slash == std::string::npos;
    // O_NOFOLLOW on every element refuses symbolic links at each step; intermediate elements must
    // be directories; and O_NONBLOCK keeps the open from blocking if the last element is a FIFO.
    const int next =
        openat(dir, element.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (last ? O_NONBLOCK : O_DIRECTORY));
    close(dir);
    if (next < 0 || last) {
      struct stat st {};
      // Only a regular file is returned; a directory or a device at the last element is closed and
      // refused.
      if (next >= 0 && (fstat(next, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(next);
        return -1;
      }
      return next;
    }
    dir = next;
    start = slash + 1;
  }
  return -1;
}

bool ReadRegularFile(int fd, int64_t limit, std::string& out, struct stat& st) {
  // The limit is checked against the size fstat reports before anything is read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit) return false;
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = read(fd, out.data() + got, out.size() - got);
    // Reading stops at end of file or on an error; out is cut to the bytes actually read, and the
    // call still returns true.
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  return true;
}

}  // namespace cz
