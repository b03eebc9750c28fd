// Header tags read from and patched into raw lyrics files of any form.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lyrics/lyrics_tag_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the modes: bit 1 for UTF-16, bit 2 and mode % 20 for Read, bits 4 to 64
  // for the patch's values and bit 128 for the text or LRC patcher; the remaining bytes are the
  // file.
  const uint8_t mode = data[0];
  const std::string raw(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool isUtf16 = mode & 1;

  std::u16string title, artist, album, author, key;
  cz::CLyricsTagReader reader;
  reader.title = &title;
  reader.artist = &artist;
  reader.album = &album;
  reader.author = &author;
  reader.key = &key;
  reader.Read(raw, isUtf16, mode & 2, mode % 20);

  cz::LyricsHeaderPatch patch;
  // The title holds a non-ASCII letter, brackets and a line break.
  patch.title = u"T\u00E9[]\r\n";
  if (mode & 4) patch.offset = -static_cast<int32_t>(size);
  // Bit 16 wins over bit 32, so "unicode" needs bit 32 without bit 16.
  if (mode & 8) patch.encodingName = (mode & 16) ? u"utf-8" : ((mode & 32) ? u"unicode" : u"big5");
  if (mode & 64) patch.author = u"";
  // The patch works on a copy, leaving raw as Read saw it.
  std::string buffer = raw;
  if (mode & 128) cz::CLyricsTagReader::PatchTextHeader(buffer, isUtf16, patch);
  else cz::CLyricsTagReader::PatchLrcHeader(buffer, isUtf16, patch);
  return 0;
}
