/*
 * Scans the served folder into index entries. Walker recurses through folder descriptors, reading
 * names in sorted order and opening everything relative to its parent without following symbolic
 * links. Each lyrics file within the limits is read and turned into an entry by DescribeLyrics.
 * DescribeLyrics takes artist, title, album, encoding and length from the header tags where the
 * format has them, then fills a missing title, or a missing artist, from the file name.
 */
#include "lyricsd/lyrics_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "tags/song_name.h"
#include "lyricsd/served_path.h"
#include "base/text.h"

namespace cz {
namespace {

std::u16string Trimmed(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
  return std::u16string(s);
}

bool ReadSmallFile(int dirFd, const char* name, int64_t limit, std::string& out, struct stat& st) {
  // O_NOFOLLOW makes the open fail if the name is now a symbolic link, and O_NONBLOCK keeps it
  // from waiting on a FIFO.
  const int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const bool ok = ReadRegularFile(fd, limit, out, st);
  close(fd);
  return ok;
}

struct Walker {
  const ScanLimits& limits;
  std::vector<IndexedLyrics>& out;

  void Folder(int fd, const std::string& relative, int depth) {
    // On success the DIR owns fd and closedir closes it; on failure fd is closed here.
    DIR* dir = fdopendir(fd);
    if (!dir) {
      close(fd);
      return;
    }
    std::vector<std::string> names;
    while (const dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    // Sorting byte-wise within each folder keeps the order of entries the same from scan to scan.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      // out is shared across the recursion, so the maxFiles cap stops subfolders too.
      if (out.size() >= limits.maxFiles) break;
      struct stat st {};
      if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      const std::string path = relative.empty() ? name : relative + "/" + name;
      if (S_ISDIR(st.st_mode)) {
        // Folders deeper than maxDepth are skipped entirely.
        if (depth >= limits.maxDepth) continue;
        const int sub = openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) Folder(sub, path, depth + 1);
      } else if (S_ISREG(st.st_mode) && IsServedLyricsName(name)) {
        std::string bytes;
        struct stat opened {};
        if (!ReadSmallFile(dirfd(dir), name.c_str(), limits.maxFileSize, bytes, opened)) continue;
        IndexedLyrics entry = DescribeLyrics(path, bytes);
        // Size and time come from the opened file, not from the earlier fstatat.
        entry.size = opened.st_size;
        entry.mtime = opened.st_mtime;
        out.push_back(std::move(entry));
      }
    }
    closedir(dir);
  }
};

}  // namespace

bool IsServedLyricsName(std::string_view name) {
  const size_t dot = name.rfind('.');
  // A name whose only dot is its first character, such as ".lrc", is not served.
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view ext = name.substr(dot);
  return EqualsNoCaseAscii(ext, ".lrc") || EqualsNoCaseAscii(ext, ".txt") || EqualsNoCaseAscii(ext, ".srt") ||
         EqualsNoCaseAscii(ext, ".snc");
}

std::u16string DisplayName(std::string_view bytes) {
  return IsValidUtf8(bytes) ? Utf8ToUtf16(bytes) : BytesToWide(bytes, kEncodingSystemDefault);
}

std::u16string DisplayFileName(std::string_view relativePath) {
  const size_t slash = relativePath.rfind('/');
  return DisplayName(slash == std::string_view::npos ? relativePath : relativePath.substr(slash + 1));
}

IndexedLyrics DescribeLyrics(const std::string& relativePath, std::string_view bytes) {
  IndexedLyrics entry;
  entry.path = relativePath;
  const std::u16string fileName = DisplayFileName(relativePath);
  // SNC and SRT have no header tags; reading them as text would only give their first lines.
  const bool hasHeader =
      fileName.size() > 4 && !EndsWithNoCase(fileName, u".snc") && !EndsWithNoCase(fileName, u".srt");
  if (hasHeader) {
    CKzData doc;
    if (doc.LoadText(bytes, true, false, false, 0) == kOk) {
      entry.artist = Trimmed(doc.Artist());
      entry.title = Trimmed(doc.Title());
      entry.album = Trimmed(doc.Album());
      entry.encoding = doc.EncodingName();
      if (const int lines = doc.GetLineCount(); lines > 0) {
        // The last line's time is in milliseconds; zero or a negative value leaves timeLength at
        // 0.
        const int32_t last = doc.GetFragmentTime(lines - 1, 0, true);
        if (last > 0) entry.timeLength = last / 1000;
      }
    }
  }
  // Served names always have a dot, so this strips the extension.
  const std::u16string stem(fileName.substr(0, fileName.rfind(u'.')));
  const ArtistTitle split = SplitAtSeparator(stem);
  if (entry.title.empty()) entry.title = Trimmed(split.title);
  // The title always falls back to the file name; the artist does so only when the name has a
  // separator.
  if (entry.artist.empty() && split.hasSeparator) entry.artist = Trimmed(split.artist);
  return entry;
}

std::vector<IndexedLyrics> ScanLyricsFolder(const std::string& root, const ScanLimits& limits) {
  std::vector<IndexedLyrics> out;
  // The root itself is opened even if it is a symbolic link; only the paths below it are opened
  // with O_NOFOLLOW.
  const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return out;
  Walker{limits, out}.Folder(fd, "", 0);
  return out;
}

}  // namespace cz
