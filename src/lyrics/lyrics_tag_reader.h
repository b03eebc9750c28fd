// CLyricsTagReader: header tag values ("[ti:...]", "Title: ...") found in raw lyrics text, and
// patched in place in a file's bytes, in UTF-16, UTF-8 or code-page text.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace cz {

// The header values to write; an absent one is left as it is.
struct LyricsHeaderPatch {
  std::optional<std::u16string> title, artist, album, author, encodingName;
  std::optional<int32_t> offset;
};

class CLyricsTagReader {
 public:
  // Outputs: each tag is looked for only when its output is set.
  std::u16string* title = nullptr;
  std::u16string* artist = nullptr;
  std::u16string* album = nullptr;
  std::u16string* author = nullptr;
  std::u16string* key = nullptr;
  std::u16string encodingName;
  bool unicode = false;  // UTF-16 even without a mark
  bool forced = false;   // the encoding was chosen by the user
  int codePageId = 0;
  int bomKind = 0;

  // text: a whole file's raw bytes (mark included). Return whether any of title, artist, album,
  // author and key was found.
  bool ReadLrcTags(std::string_view text);
  bool ReadTextTags(std::string_view text);
  void Read(std::string_view text, bool isUtf16, bool forced, int encodingId);
  // The "[encoding:" value, else the "encoding: " header line's.
  void ReadEncoding(std::string_view text, bool isUtf16);

  static void PatchLrcHeader(std::string& buffer, bool isUtf16, const LyricsHeaderPatch& patch);
  static void PatchTextHeader(std::string& buffer, bool isUtf16, const LyricsHeaderPatch& patch);
  // Read, patch in memory and replace the file atomically.
  static Result PatchLrcFile(std::u16string_view path, const LyricsHeaderPatch& patch);
  static Result PatchTextFile(std::u16string_view path, const LyricsHeaderPatch& patch);

 private:
  bool ReadTags(std::string_view text, bool lrc);
};

}  // namespace cz
