// CLyrics3v2: the lyrics field of a Lyrics3 version 2 tag, the block of fields at the end of an MP3
// file just before its ID3v1 tag.
#pragma once
#include <string>
#include <string_view>

#include "base/result.h"

namespace cz {

class CLyrics3v2 {
 public:
  static constexpr size_t kMaxLyricsSize = 99999;  // the five digits of a field's size

  // The data of the LYR field (empty when the tag has none). kOpenFileFailed, kNoLyrics3v2Tag,
  // kInvalidLyrics3v2 (markers or sizes that do not add up), kReadFileFailed.
  static Result ReadLyrics(std::u16string_view path, std::string& out);
  // Puts the lyrics into the song's Lyrics3v2 tag, replacing an old one, keeping the ID3v1 tag
  // behind it or adding one (its title and artist from the lyrics' header in encodingId, else
  // from the file name). The song is replaced whole. Lyrics longer than the field can hold and
  // files that are neither MPEG audio nor carry the tag already are refused.
  static Result WriteLyrics(std::u16string_view path, std::string_view lyrics, int encodingId = 0);

  // The tag's place in a file's last bytes: the parse shared by reading and writing.
  struct Location {
    uint64_t begin = 0;  // offset of "LYRICSBEGIN", or where a new tag goes
    uint64_t end = 0;    // offset just after "LYRICS200" (the ID3v1 tag or the end of the file)
    bool present = false;
    bool hasId3v1 = false;
  };
  // tail: the file's last bytes (enough of them: at most kMaxTailSize); fileSize: the whole size.
  static Result Locate(std::string_view tail, uint64_t fileSize, Location& out);
  // The LYR field's data from the tag's fields (after "LYRICSBEGIN", before the size).
  static Result ParseFields(std::string_view fields, std::string& out);
  static constexpr size_t kMaxTailSize = 128 + 15 + 999999 + 11;
};

}  // namespace cz
