// ID3v1: the 128-byte tag at the very end of an MP3 file, and the names of its genre numbers.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cz {

constexpr size_t kId3v1Size = 128;

class CID3v1 {
 public:
  // Byte texts, cut at their first zero byte and trimmed of spaces.
  std::string title, artist, album, year, comment;
  int track = 0;  // 0 when the comment fills its field (a tag without a track number)
  int genre = 255;

  // True with the fields when the file ends with an ID3v1 tag.
  bool Read(std::u16string_view path);
  // The same from the last 128 bytes of a file.
  bool Parse(std::string_view last128);

  // The name of a genre number; none from 148 up.
  static std::optional<std::u16string_view> GenreName(int genre);
};

// "TAG" and the fields, each cut to its size (the comment to 28 bytes when a track is given, so
// that readers see the track); absent fields stay zero.
std::string BuildId3v1(std::string_view title, std::string_view artist, std::string_view album, std::string_view year,
                       std::string_view comment, int track, int genre);

}  // namespace cz
