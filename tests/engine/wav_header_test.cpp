/*
 * Checks ReadWavHeader on WAV files built in memory from little-endian fields. Playable layouts
 * must give the expected data offset, data size and length in milliseconds, and all other layouts
 * kInvalidFileFormat.
 */
#include "engine/decoders/wav_header.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/media_input.h"

namespace cz::engine {
namespace {

// Low byte first, as every RIFF field is written.
std::string Le16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
// statedSize overrides the size field, and the default UINT32_MAX means the body's own length. A
// body of odd length gets one zero pad byte, which the size does not count.
std::string Chunk(const std::string& id, const std::string& body, uint32_t statedSize = UINT32_MAX) {
  const uint32_t size = statedSize == UINT32_MAX ? static_cast<uint32_t>(body.size()) : statedSize;
  return id + Le32(size) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}
std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t align = 0) {
  // An align of 0 means derive it as channels × bits / 8; the byte rate is rate × align.
  if (!align) align = static_cast<uint16_t>(channels * bits / 8);
  return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
}
// WAVE_FORMAT_EXTENSIBLE with the given sub-format tag.
std::string Extensible(uint16_t subTag, uint16_t channels, uint32_t rate, uint16_t bits) {
  // The extension holds 22 bytes: valid bits (2), the value 3 (4), the sub-format tag (2) and 14
  // fixed bytes.
  return Fmt(0xFFFE, channels, rate, bits) + Le16(22) + Le16(bits) + Le32(3) + Le16(subTag) +
         std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
}
std::string Wave(const std::string& chunks) {
  // The RIFF size counts the 4 bytes of WAVE plus every chunk.
  return "RIFF" + Le32(static_cast<uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

Result Parse(const std::string& bytes, WavHeader& h) {
  // The bytes are read through an in-memory input.
  Ref<IMediaInput> in(new CMIMemory(bytes));
  return ReadWavHeader(*in, h);
}

TEST(WavHeader, PlayableLayouts) {
  const std::string second(176400, '\x01');
  struct Case {
    const char* what;
    std::string bytes;
    // dataStart: 12 bytes of RIFF header, the fmt chunk (8 + 16) and the data chunk's 8-byte
    // header make 44. A 3-byte LIST padded to 4 adds 12, giving 56; an 18-byte fmt gives 46; a
    // 40-byte extensible fmt gives 68.
    int64_t dataStart, dataSize, lengthMs;
  } cases[] = {
      {"plain 16-bit stereo", Wave(Chunk("fmt ", Fmt(1, 2, 44100, 16)) + Chunk("data", second)), 44, 176400, 1000},
      {"LIST before fmt, odd chunk padded",
       Wave(Chunk("LIST", "abc") + Chunk("fmt ", Fmt(1, 2, 44100, 16)) + Chunk("data", second)), 56, 176400, 1000},
      {"8-bit mono, larger fmt",
       Wave(Chunk("fmt ", Fmt(1, 1, 8000, 8) + Le16(0)) + Chunk("data", std::string(4000, 'a'))), 46, 4000, 500},
      {"extensible PCM", Wave(Chunk("fmt ", Extensible(1, 2, 48000, 16)) + Chunk("data", std::string(1920, 'a'))), 68,
       1920, 10},
      {"streaming size runs to the end",
       Wave(Chunk("fmt ", Fmt(1, 2, 44100, 16)) + Chunk("data", std::string(882, 'a'), 0xFFFFFFFF)), 44, 880, 4},
  };
  for (const Case& c : cases) {
    WavHeader h;
    ASSERT_EQ(Parse(c.bytes, h), kOk) << c.what;
    EXPECT_EQ(h.dataStart, c.dataStart) << c.what;
    EXPECT_EQ(h.dataSize, c.dataSize) << c.what;
    // lengthMs is data bytes over bytes per second: 176400 bytes at 176400 per second is 1000 ms,
    // 4000 bytes of 8-bit mono at 8000 Hz is 500 ms, and 1920 bytes at 192000 per second is 10 ms.
    // 882 bytes hold 220 whole 4-byte frames, so the size is 880 and the length, 4.99 ms, comes
    // out as 4.
    EXPECT_EQ(h.lengthMs, c.lengthMs) << c.what;
  }
}

// "zero channels" passes an align of 4 so that only the channel count is zero; "zero block align"
// is spelled out because Fmt would derive a nonzero align; "chunk beyond the end" states 1000
// bytes for a 2-byte body.
TEST(WavHeader, RefusedLayoutsAreInvalidFileFormat) {
  const std::string data = Chunk("data", std::string(64, 'a'));
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"24-bit", Wave(Chunk("fmt ", Fmt(1, 2, 44100, 24)) + data)},
      {"a-law even at 8 bits", Wave(Chunk("fmt ", Fmt(6, 1, 8000, 8)) + data)},
      {"mu-law", Wave(Chunk("fmt ", Fmt(7, 1, 8000, 8)) + data)},
      {"IMA ADPCM", Wave(Chunk("fmt ", Fmt(17, 1, 8000, 16)) + data)},
      {"extensible a-law", Wave(Chunk("fmt ", Extensible(6, 1, 8000, 8)) + data)},
      {"extensible float", Wave(Chunk("fmt ", Extensible(3, 2, 44100, 16)) + data)},
      {"zero channels", Wave(Chunk("fmt ", Fmt(1, 0, 44100, 16, 4)) + data)},
      {"zero rate", Wave(Chunk("fmt ", Fmt(1, 2, 0, 16)) + data)},
      {"zero block align", Wave(Chunk("fmt ", Le16(1) + Le16(2) + Le32(44100) + Le32(0) + Le16(0) + Le16(16)) + data)},
      {"short fmt", Wave(Chunk("fmt ", Fmt(1, 2, 44100, 16).substr(0, 14)) + data)},
      {"no data chunk", Wave(Chunk("fmt ", Fmt(1, 2, 44100, 16)))},
      {"chunk beyond the end", Wave(Chunk("JUNK", "ab", 1000) + Chunk("fmt ", Fmt(1, 2, 44100, 16)) + data)},
      {"not RIFF", "RIFX" + Wave(Chunk("fmt ", Fmt(1, 2, 44100, 16)) + data).substr(4)},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    WavHeader h;
    EXPECT_EQ(Parse(c.bytes, h), kInvalidFileFormat) << c.what;
  }
}

}  // namespace
}  // namespace cz::engine
