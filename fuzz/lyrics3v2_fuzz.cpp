// The last bytes of an MP3 file: a Lyrics3v2 tag and an ID3v1 tag, both read from outside input.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tags/id3v1.h"
#include "lyrics/tags/lyrics3v2.h"

using namespace cz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string tail(reinterpret_cast<const char*>(data), size);
  CLyrics3v2::Location loc;
  if (CLyrics3v2::Locate(tail, tail.size(), loc) == kOk) {
    if (!loc.present || loc.begin > loc.end || loc.end > tail.size() || loc.end - loc.begin < 26) std::abort();
    std::string lyrics;
    const std::string_view fields = std::string_view(tail).substr(loc.begin + 11, loc.end - loc.begin - 26);
    if (CLyrics3v2::ParseFields(fields, lyrics) == kOk && lyrics.size() > fields.size()) std::abort();
  }
  if (tail.size() >= kId3v1Size) {
    CID3v1 v1;
    if (v1.Parse(std::string_view(tail).substr(tail.size() - kId3v1Size)) && v1.title.size() > 30) std::abort();
    CID3v1::GenreName(v1.genre);
  }
  return 0;
}
