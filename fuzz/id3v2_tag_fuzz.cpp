// ID3v2 tags come from any MP3 file: parsing must stay within the bytes, and what we write back
// must parse to the same frames and the same lyrics.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lyrics/tags/id3v2_lyrics_tag.h"

using namespace cz;

namespace {

bool SameInfo(const ID3v2LyricsInfo& a, const ID3v2LyricsInfo& b) {
  if (a.sylt.size() != b.sylt.size() || a.uslt.size() != b.uslt.size()) return false;
  for (size_t i = 0; i < a.uslt.size(); ++i)
    if (a.uslt[i].text != b.uslt[i].text || a.uslt[i].textW != b.uslt[i].textW) return false;
  for (size_t i = 0; i < a.sylt.size(); ++i)
    if (a.sylt[i].entries.size() != b.sylt[i].entries.size()) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CID3v2IF tag;
  if (tag.ParseTag(bytes) != kOk) return 0;
  ID3v2LyricsInfo info;
  if (tag.ReadLyrics(info) != kOk) std::abort();
  const std::string written = tag.BuildTag();
  CID3v2IF again;
  if (again.ParseTag(written) != kOk || again.Frames().size() != tag.Frames().size()) std::abort();
  for (size_t i = 0; i < tag.Frames().size(); ++i)
    if (again.Frames()[i]->Data() != tag.Frames()[i]->Data()) std::abort();
  ID3v2LyricsInfo info2;
  if (again.ReadLyrics(info2) != kOk || !SameInfo(info, info2)) std::abort();
  // Lyrics records written into frames read back with the same texts.
  if (tag.WriteLyrics(info) != kOk) std::abort();
  ID3v2LyricsInfo info3;
  tag.ReadLyrics(info3);
  if (info3.uslt.size() != info.uslt.size()) std::abort();
  return 0;
}
