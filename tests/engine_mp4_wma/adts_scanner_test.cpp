// The raw AAC scan on hand-built streams: ADTS frame walking and its stops, ADIF bit rates, the
// assumed rate of headerless streams and a leading ID3v2 tag.
#include <gtest/gtest.h>

#include <string>

#include "engine/decoders/mp4/adts_scanner.h"

namespace cz::engine {
namespace {

// One ADTS frame of `length` bytes (header included) at sample-rate index rate.
std::string Adts(uint32_t length, uint32_t rate = 4) {
  std::string f(length < 7 ? 7 : length, '\0');
  f[0] = char(0xff);
  f[1] = char(0xf1);
  f[2] = char(0x40 | rate << 2);
  f[3] = char(0x80 | (length >> 11 & 3));
  f[4] = char(length >> 3);
  f[5] = char((length & 7) << 5 | 0x1f);
  f[6] = char(0xfc);
  return f;
}

AacStreamScan Scan(const std::string& bytes) {
  Ref<IMediaInput> in(new CMIMemory(bytes));
  return ScanAacStream(*in);
}

TEST(AdtsScannerTest, FramesAreCountedToTheEndWithTheirOffsets) {
  std::string s;
  for (int i = 0; i < 431; ++i) s += Adts(100 + i % 3);
  const AacStreamScan scan = Scan(s);
  EXPECT_EQ(scan.header, AacHeader::kAdts);
  EXPECT_EQ(scan.sampleRate, 44100u);
  ASSERT_EQ(scan.frameOffsets.size(), 431u);
  EXPECT_EQ(scan.frameOffsets[1], 100);
  EXPECT_EQ(scan.frameOffsets[2], 201);
  EXPECT_EQ(scan.lengthMs, int64_t(431 * 1024 * 1000.0 / 44100));  // frames / (44100 / 1024) s
}

TEST(AdtsScannerTest, ScanStopsAtAFrameItCanNotTrust) {
  struct Case {
    const char* name;
    std::string tail;
    size_t frames;
  } cases[] = {
      {"length below the header's 7 bytes", Adts(3) + Adts(50), 2},
      {"reserved sample-rate index", Adts(50, 13) + Adts(50), 2},
      {"lost sync", std::string(50, 'x'), 2},
      {"longer than the bytes left", Adts(500).substr(0, 100), 2},
  };
  for (const Case& c : cases) {
    const AacStreamScan scan = Scan(Adts(50) + Adts(60) + c.tail);
    EXPECT_EQ(scan.frameOffsets.size(), c.frames) << c.name;
  }
}

TEST(AdtsScannerTest, LeadingId3v2TagIsSkipped) {
  // Syncsafe 990 = 7 * 128 + 94: the tag takes 1000 bytes with its header.
  std::string tag = std::string("ID3\x03\x00\x00", 6) + '\0' + '\0' + char(7) + char(94);
  tag.resize(1000, '\0');
  const AacStreamScan scan = Scan(tag + Adts(80) + Adts(80));
  EXPECT_EQ(scan.dataStart, 1000);
  ASSERT_EQ(scan.frameOffsets.size(), 2u);
  EXPECT_EQ(scan.frameOffsets[0], 1000);
}

TEST(AdtsScannerTest, AdifAndHeaderlessLengthsFollowTheirBitRate) {
  // 64000 bit/s = 0x00FA00: bits 22-19 in byte 4, 18-11 in byte 5, 10-3 in byte 6, 2-0 atop byte 7.
  auto adif = [](uint32_t rate, bool copyright) {
    std::string h = "ADIF";
    h += char((copyright ? 0x80 : 0) | (rate >> 19 & 15));
    if (copyright) {
      h += std::string(9, '\0');
      h.back() = char(rate >> 19 & 15);  // the flags byte moves 9 bytes on
    }
    h += char(rate >> 11);
    h += char(rate >> 3);
    h += char((rate & 7) << 5);
    h.resize(16000, '\0');
    return h;
  };
  AacStreamScan scan = Scan(adif(64000, false));
  EXPECT_EQ(scan.header, AacHeader::kAdif);
  EXPECT_EQ(scan.bitRate, 64000u);
  EXPECT_EQ(scan.lengthMs, 2500);  // 16000 * 8 / 64000 + 0.5 s
  scan = Scan(adif(64005, false));
  EXPECT_EQ(scan.bitRate, 64005u);
  scan = Scan(adif(96000, true));  // a copyright id moves the fields 9 bytes on
  EXPECT_EQ(scan.bitRate, 96000u);
  // A bit rate of 0 falls back to the assumed 128 kbit/s instead of dividing by zero.
  scan = Scan(adif(0, false));
  EXPECT_EQ(scan.bitRate, 0u);
  EXPECT_EQ(scan.lengthMs, 1500);
  // Headerless: 1600000 bytes at 128 kbit/s.
  scan = Scan(std::string(1600000, '\x21'));
  EXPECT_EQ(scan.header, AacHeader::kNone);
  EXPECT_EQ(scan.lengthMs, 100500);
}

}  // namespace
}  // namespace cz::engine
