/*
 * Reads and builds the 128-byte ID3v1 tag. Read fetches a file's last 128 bytes with one
 * positioned read and hands them to Parse, which slices them into fixed fields. BuildId3v1 lays
 * the same fields into a zero-filled block. Field and Put are the read and write halves of one
 * fixed-width text slot.
 */
#include "tags/id3v1.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/files.h"
#include "base/text.h"

namespace cz {
namespace {

// Text stops at the first zero byte, then leading and trailing spaces go; an empty or all-space
// slot gives an empty string. E.g. "Abc  \0xx" gives "Abc".
std::string Field(std::string_view tag, size_t offset, size_t size) {
  std::string_view s = tag.substr(offset, size);
  s = s.substr(0, s.find('\0'));
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// At most size bytes of value overwrite the start of the slot, so longer values are cut and the
// rest of the slot keeps its zero bytes.
void Put(std::string& tag, size_t offset, size_t size, std::string_view value) {
  const size_t n = std::min(size, value.size());
  tag.replace(offset, n, value.substr(0, n));
}

}  // namespace

bool CID3v1::Parse(std::string_view t) {
  if (t.size() != kId3v1Size || t.substr(0, 3) != "TAG") return false;
  title = Field(t, 3, 30);
  artist = Field(t, 33, 30);
  album = Field(t, 63, 30);
  year = Field(t, 93, 4);
  comment = Field(t, 97, 29);
  // Byte 126 is a track number only behind the zero byte that ends a 28-byte comment.
  track = t[125] == 0 ? static_cast<uint8_t>(t[126]) : 0;
  genre = static_cast<uint8_t>(t[127]);
  return true;
}

bool CID3v1::Read(std::u16string_view path) {
  Result why = kOk;
  const int fd = OpenRegularFile(path, why);
  if (fd < 0) return false;
  struct stat st {};
  std::string last(kId3v1Size, '\0');
  // A file shorter than 128 bytes, or a short read, gives false without parsing.
  const bool ok = ::fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(kId3v1Size) &&
                  ::pread(fd, last.data(), kId3v1Size, st.st_size - static_cast<off_t>(kId3v1Size)) ==
                      static_cast<ssize_t>(kId3v1Size);
  ::close(fd);
  return ok && Parse(last);
}

std::string BuildId3v1(std::string_view title, std::string_view artist, std::string_view album, std::string_view year,
                       std::string_view comment, int track, int genre) {
  std::string tag(kId3v1Size, '\0');
  Put(tag, 0, 3, "TAG");
  Put(tag, 3, 30, title);
  Put(tag, 33, 30, artist);
  Put(tag, 63, 30, album);
  Put(tag, 93, 4, year);
  // With a track the comment gets 28 bytes, which leaves byte 125 zero as the marker Parse checks;
  // track and genre keep only their low byte, so 256 becomes 0.
  Put(tag, 97, track ? 28 : 29, comment);
  tag[126] = static_cast<char>(track & 0xFF);
  tag[127] = static_cast<char>(genre & 0xFF);
  return tag;
}

}  // namespace cz
