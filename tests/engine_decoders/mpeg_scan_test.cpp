// The MP3 stream arithmetic on hand-built headers, the VBR headers, the dither, and the scan's
// answers for streams without frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/decoders/mp3/linear_dither.h"
#include "engine/decoders/mp3/mpeg_scan.h"
#include "engine/engine_result.h"

namespace cz::engine {
namespace {

// Every other header field starts zeroed, so only the given layer, rate, flags and mode matter to
// the code under test.
mad_header Header(mad_layer layer, unsigned long bitrate, unsigned samplerate, int flags = 0,
                  mad_mode mode = MAD_MODE_JOINT_STEREO) {
  mad_header h{};
  h.layer = layer;
  h.bitrate = bitrate;
  h.samplerate = samplerate;
  h.flags = flags;
  h.mode = mode;
  return h;
}

// The audio runs from headerOffset to the end of the file, with no trailing tag bytes.
MpegStreamInfo Stream(const mad_header& h, int64_t audioBytes, int64_t headerOffset = 1000) {
  MpegStreamInfo info;
  info.header = h;
  info.headerOffset = info.audioStart = headerOffset;
  info.audioEnd = info.fileSize = headerOffset + audioBytes;
  return info;
}

TEST(MpegArithmeticTest, ConstantRateLengthAndSeekUseTheExactAverageFrameSize) {
  // 128 kbit/s at 44.1 kHz: 417.96 bytes a frame on average, not one header's 417 or 418.
  MpegStreamInfo info = Stream(Header(MAD_LAYER_III, 128000, 44100), 16000000);
  // A frame count of 0 leaves the constant-rate arithmetic: frameSize 144 × 128000 / 44100 =
  // 417.959, length 16,000,000 × 8000 / 128000 = 1,000,000 ms, frames 16,000,000 / 417.959
  // truncated to 38281.
  ComputeStreamValues(info, 0);
  EXPECT_FALSE(info.isVbr);
  EXPECT_EQ(info.samplesPerFrame, 1152);
  EXPECT_NEAR(info.frameSize, 417.959, 0.001);
  EXPECT_EQ(info.length, 1000000);  // 16 MB at 16 kB/s
  EXPECT_EQ(info.bitRate, 128000);
  EXPECT_EQ(info.frames, 38281);
  // Ten minutes in: the frame of 600 s starts 600 × 16000 bytes after the first.
  const MpegSeekPoint p = MpegSeekPointFor(info, 600000);
  // 600 s is 26,460,000 samples, frame 22968; the remainder 26,460,000 − 22968 × 1152 = 864
  // samples must be skipped after decoding starts.
  const int64_t frame = 600000LL * 44100 / 1000 / 1152;
  EXPECT_EQ(p.skipSamples, 600000LL * 44100 / 1000 - frame * 1152);
  const double firstStart = 1000 + double(frame - p.primingFrames) * info.frameSize;
  // The expected offset lies half an average frame before the computed start of the first priming
  // frame, to within one byte.
  EXPECT_NEAR(double(p.offset), firstStart - info.frameSize / 2, 1.0);
  EXPECT_GE(p.primingFrames, 2);  // the bit reservoir reaches back beyond one frame
}

TEST(MpegArithmeticTest, SamplesPerFrameFollowTheLayerAndVersion) {
  struct Case {
    mad_layer layer;
    int flags;
    unsigned rate;
    unsigned long bitrate;
    int spf;
    double frameSize;
  } cases[] = {
      {MAD_LAYER_I, 0, 44100, 384000, 384, 48.0 * 384000 / 44100},
      {MAD_LAYER_II, 0, 48000, 192000, 1152, 576},
      {MAD_LAYER_III, MAD_FLAG_LSF_EXT, 22050, 64000, 576, 72.0 * 64000 / 22050},
      {MAD_LAYER_III, MAD_FLAG_LSF_EXT | MAD_FLAG_MPEG_2_5_EXT, 8000, 8000, 576, 72},
  };
  // Expected sizes: layer I 48 × 384000 / 44100 ≈ 417.96, layer II 144 × 192000 / 48000 = 576,
  // MPEG-2 layer III 72 × 64000 / 22050 ≈ 208.98, MPEG-2.5 72 × 8000 / 8000 = 72.
  for (const Case& c : cases) {
    MpegStreamInfo info = Stream(Header(c.layer, c.bitrate, c.rate, c.flags), 100000);
    ComputeStreamValues(info, 0);
    EXPECT_EQ(info.samplesPerFrame, c.spf) << c.rate;
    EXPECT_NEAR(info.frameSize, c.frameSize, 1e-9) << c.rate;
    // Constant-rate length is bytes × 8000 / bit rate in ms, truncated: 100000 × 8000 / 384000
    // gives 2083.
    EXPECT_EQ(info.length, int64_t(100000.0 * 8000 / double(c.bitrate))) << c.rate;
  }
}

TEST(MpegArithmeticTest, AVbrFrameCountGivesLengthFrameSizeAndBitRate) {
  MpegStreamInfo info = Stream(Header(MAD_LAYER_III, 128000, 44100), 417000);
  // A nonzero frame count turns the stream variable-rate: 1000 × 1152 samples at 44.1 kHz is 26122
  // ms, 417000 bytes over 1000 frames is 417 a frame, and the bit rate is 417000 × 8000 / 26122
  // truncated.
  ComputeStreamValues(info, 1000);
  EXPECT_TRUE(info.isVbr);
  EXPECT_EQ(info.frames, 1000);
  EXPECT_EQ(info.length, 26122);
  EXPECT_DOUBLE_EQ(info.frameSize, 417);
  EXPECT_EQ(info.bitRate, int64_t(417000.0 * 8000 / 26122));
}

TEST(MpegArithmeticTest, FreeFormatWithoutABitRateDividesByNothing) {
  MpegStreamInfo info = Stream(Header(MAD_LAYER_III, 0, 44100), 417000);
  ComputeStreamValues(info, 0);
  // A zero bit rate gives length 0 instead of a division by zero, and any seek falls back to the
  // start of the audio.
  EXPECT_EQ(info.length, 0);
  EXPECT_EQ(MpegSeekPointFor(info, 5000).offset, info.audioStart);
}

// A frame's first bytes with a tag word where MPEG-1 stereo puts it (4 + 32).
std::string TagFrame(const char* word, uint32_t flags, uint32_t frames, size_t at = 36) {
  // 156 zero bytes; the tag word goes at `at` and its counts follow as big-endian words, VBRI's
  // count 14 bytes after the word, Xing's flags 4 and frame count 8 bytes after it.
  std::string f(156, '\0');
  f.replace(at, 4, word);
  auto put = [&](size_t pos, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[pos + i] = char(v >> (24 - 8 * i));
  };
  if (std::string(word) == "VBRI") {
    put(at + 14, frames);
  } else {
    put(at + 4, flags);
    put(at + 8, frames);
  }
  return f;
}

TEST(MpegArithmeticTest, XingAndVbriHeadersGiveTheirFrameCounts) {
  const mad_header stereo = Header(MAD_LAYER_III, 128000, 44100);
  const mad_header mono = Header(MAD_LAYER_III, 64000, 22050, MAD_FLAG_LSF_EXT, MAD_MODE_SINGLE_CHANNEL);
  struct Case {
    std::string bytes;
    mad_header header;
    int64_t frames;
    bool isTag;
  } cases[] = {
      {TagFrame("Xing", 0x0F, 1000), stereo, 1000, true},
      {TagFrame("Xing", 0x0E, 1000), stereo, 0, true},  // no frame count in the flags
      {TagFrame("Info", 0x0F, 1000), stereo, 0, true},  // LAME's constant-rate header
      {TagFrame("VBRI", 0, 4321), stereo, 4321, true},
      {TagFrame("Xing", 0x01, 0x80000000u), stereo, 0, true},  // negative as a signed count
      {TagFrame("Xing", 0x01, 77, 4 + 9), mono, 77, true},     // MPEG-2 mono: 9 bytes of side information
      {TagFrame("Xing", 0x01, 77), mono, 0, false},
      {std::string(20, '\0'), stereo, 0, false},
  };
  for (const Case& c : cases) {
    // Starts true so a false expectation proves the call cleared it.
    bool isTag = true;
    EXPECT_EQ(VbrFrameCount(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), c.header, isTag),
              c.frames);
    EXPECT_EQ(isTag, c.isTag);
  }
}

TEST(MpegScanTest, JunkWithoutFramesIsRefusedAfterThirtyTwoBuffers) {
  // Thirty-two 16384-byte buffers plus 4096 bytes more, all 'x', so the scan gives up before the
  // end of the input.
  Ref<IMediaInput> junk(new CMIMemory(std::string(32 * 16384 + 4096, 'x')));
  MpegStreamInfo info;
  CMpegFrameIndex index;
  EXPECT_EQ(ScanMpegStream(*junk, info, index), kStreamOpenFailed);
}

// MPEG-1 layer III frames at 44.1 kHz, joint stereo, one per bit rate given (kbit/s), each as long
// as its rate makes it with silence after the header.
std::string Frames(const std::vector<int>& kbps) {
  // A rate's position in this table is written as the bit-rate index in the high nibble of the
  // third header byte.
  static const int kRates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  std::string out;
  for (const int rate : kbps) {
    const int index = int(std::find(std::begin(kRates), std::end(kRates), rate) - std::begin(kRates));
    // Frame length is 144 × bit rate / 44100 truncated: 32 kbit/s gives 104 bytes, 128 gives 417,
    // 160 gives 522, 320 gives 1044.
    std::string frame(size_t(144 * rate * 1000 / 44100), '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(index << 4);
    frame[3] = char(0x40);
    out += frame;
  }
  return out;
}

std::vector<int> Repeat(std::vector<int> rates, int n) {
  std::vector<int> all;
  // n copies of rates one after another; n of 0 or less gives an empty list.
  for (int i = 0; i < n; ++i) all.insert(all.end(), rates.begin(), rates.end());
  return all;
}

TEST(MpegScanTest, StreamsWithoutTwoAgreeingFramesAreRefused) {
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"short junk", std::string(3000, 'x')},
      {"one frame", Frames({128})},
      {"one frame and zeros", Frames({128}) + std::string(5000, '\0')},
  };
  for (const auto& [name, bytes] : cases) {
    Ref<IMediaInput> in(new CMIMemory(bytes));
    MpegStreamInfo info;
    CMpegFrameIndex index;
    EXPECT_EQ(ScanMpegStream(*in, info, index), kStreamOpenFailed) << name;
  }
}

TEST(MpegScanTest, AVariableRateWithoutAHeaderIsCountedFrameByFrame) {
  struct Case {
    const char* name;
    std::vector<int> rates;
  } cases[] = {
      {"rates differ from the start", Repeat({128, 160, 64, 320}, 100)},
      // Silence encoded at the lowest rate fills the first buffers.
      {"quiet start",
       [] {
         std::vector<int> r(300, 32);
         const std::vector<int> loud = Repeat({192, 256}, 100);
         r.insert(r.end(), loud.begin(), loud.end());
         return r;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The "TAG" word and 125 bytes make a 128-byte trailer, which the bit-rate check subtracts
    // from the byte count.
    const std::string bytes = Frames(c.rates) + "TAG" + std::string(125, 'x');
    Ref<IMediaInput> in(new CMIMemory(bytes));
    MpegStreamInfo info;
    CMpegFrameIndex index;
    ASSERT_EQ(ScanMpegStream(*in, info, index), kOk);
    EXPECT_TRUE(info.isVbr);
    const int64_t n = int64_t(c.rates.size());
    EXPECT_EQ(info.frames, n);
    // 400 frames give 400 × 1152 × 1000 / 44100 = 10448 ms with no header to give the count, so
    // each frame must have been counted.
    EXPECT_EQ(info.length, n * 1152 * 1000 / 44100);
    EXPECT_EQ(info.bitRate, int64_t(double(bytes.size() - 128) * 8000 / double(info.length)));
  }
}

TEST(MpegScanTest, AConstantRateKeepsItsArithmeticWithoutAWalk) {
  const std::string bytes = Frames(std::vector<int>(500, 128));
  Ref<IMediaInput> in(new CMIMemory(bytes));
  MpegStreamInfo info;
  CMpegFrameIndex index;
  ASSERT_EQ(ScanMpegStream(*in, info, index), kOk);
  EXPECT_FALSE(info.isVbr);
  // 500 frames of 417 bytes give 208500 × 8000 / 128000 = 13031 ms.
  EXPECT_EQ(info.length, int64_t(double(bytes.size()) * 8000 / 128000));
  // An empty index shows the constant-rate stream was never walked frame by frame.
  EXPECT_EQ(index.Frames(), 0);
}

// Constant-rate frames at 128 kbit/s and 44.1 kHz, padded as an encoder pads them (417.96 bytes
// each on average); starts gets where each begins.
std::string PaddedFrames(int n, std::vector<int64_t>& starts) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    starts.push_back(int64_t(out.size()));
    // A frame is padded when the running integer byte total grows by 418: frame 0 ends at 417 and
    // is plain, frame 1 ends at 835 and is padded.
    const bool padded = (i + 1) * 128000LL * 144 / 44100 - i * 128000LL * 144 / 44100 == 418;
    std::string frame(padded ? 418 : 417, '\0');
    // Only the byte that the padded flag chooses differs between the two headers.
    frame.replace(0, 4, padded ? "\xFF\xFB\x92\x40" : "\xFF\xFB\x90\x40");
    out += frame;
  }
  return out;
}

TEST(MpegScanTest, AConstantRateSeekStartsAtItsFrameEvenPastBytesThatPassForAHeader) {
  std::vector<int64_t> starts;
  const std::string clean = PaddedFrames(400, starts);
  for (const int64_t ms : {int64_t{700}, int64_t{6000}}) {
    MpegStreamInfo info;
    CMpegFrameIndex index;
    Ref<IMediaInput> cleanIn(new CMIMemory(clean));
    ASSERT_EQ(ScanMpegStream(*cleanIn, info, index), kOk);
    ASSERT_FALSE(info.isVbr);
    const MpegSeekPoint plain = MpegSeekPointFor(info, ms);
    // The target frame minus the priming frames: the real frame at which decoding must begin.
    const int64_t first = ms * 44100 / 1000 / 1152 - plain.primingFrames;
    // Inside the frame before: a header with a sync word where its length ends, all libmad checks.
    std::string fake = clean;
    // Eight bytes past the arithmetic offset, which lies about half a frame before the first
    // frame's start.
    const size_t at = size_t(plain.offset) + 8;
    // Keeps the second false header ending before the real frame after `first`, so the first
    // header past the offset is false but chains to a second one.
    ASSERT_LT(at + 417 + 4, size_t(starts[size_t(first) + 1]));
    fake.replace(at, 4, "\xFF\xFB\x90\x40");
    fake.replace(at + 417, 4, "\xFF\xFB\x90\x40");
    for (const bool faked : {false, true}) {
      SCOPED_TRACE(std::to_string(ms) + (faked ? " with a false header" : ""));
      Ref<IMediaInput> in(new CMIMemory(faked ? fake : clean));
      const MpegSeekPoint p = SeekPointInStream(*in, info, index, ms);
      // With or without the false pair, the seek lands on the exact byte where the real frame
      // begins.
      EXPECT_EQ(p.offset, starts[size_t(first)]);
      EXPECT_EQ(p.primingFrames, plain.primingFrames);
      EXPECT_EQ(p.skipSamples, plain.skipSamples);
    }
  }
}

TEST(MpegScanTest, VariableRateSeeksStartAtAFrameExactly) {
  const std::vector<int> rates = Repeat({32, 320, 128, 64, 256}, 200);
  std::vector<int64_t> starts;
  int64_t at = 0;
  // Frame starts follow the same truncated lengths as Frames, so starts[i] is frame i's byte
  // offset.
  for (const int r : rates) {
    starts.push_back(at);
    at += 144 * r * 1000 / 44100;
  }
  Ref<IMediaInput> in(new CMIMemory(Frames(rates)));
  MpegStreamInfo info;
  CMpegFrameIndex index;
  ASSERT_EQ(ScanMpegStream(*in, info, index), kOk);
  ASSERT_TRUE(info.isVbr);
  // From the first millisecond to the last one before the end.
  for (const int64_t ms : {int64_t{1}, int64_t{700}, int64_t{12345}, int64_t{26000}, info.length - 1}) {
    SCOPED_TRACE(ms);
    const MpegSeekPoint p = SeekPointInStream(*in, info, index, ms);
    const int64_t sample = ms * 44100 / 1000, frame = sample / 1152;
    EXPECT_EQ(p.skipSamples, sample - frame * 1152);
    ASSERT_LE(p.primingFrames, frame);
    EXPECT_EQ(p.offset, starts[size_t(frame - p.primingFrames)]);
    // Enough frames before it for the bit reservoir of the smallest ones, but not many more.
    EXPECT_GE(p.primingFrames, std::min<int64_t>(frame, 9));
    // Up to kStride − 1 frames beyond the nine are allowed on top of the minimum.
    EXPECT_LT(p.primingFrames, 9 + CMpegFrameIndex::kStride);
  }
  // Past the end nothing is left to play.
  EXPECT_EQ(SeekPointInStream(*in, info, index, info.length + 5000).offset, at);
}

TEST(MpegScanTest, AXingStreamIsWalkedOnlyAsFarAsASeekNeeds) {
  // The Xing frame counts the 1000 frames that follow it.
  const std::vector<int> rates = Repeat({128, 160}, 500);
  std::string tag = TagFrame("Xing", 0x01, 1000);
  // Bit-rate index 9 is 128 kbit/s in Frames' table, so the tag frame is 417 bytes like a real
  // frame at that rate.
  tag[0] = char(0xFF), tag[1] = char(0xFB), tag[2] = char(9 << 4), tag[3] = char(0x40);
  tag.resize(417, '\0');
  Ref<IMediaInput> in(new CMIMemory(tag + Frames(rates)));
  MpegStreamInfo info;
  CMpegFrameIndex index;
  ASSERT_EQ(ScanMpegStream(*in, info, index), kOk);
  ASSERT_TRUE(info.isVbr);
  EXPECT_EQ(info.frames, 1000);
  EXPECT_EQ(index.Frames(), 0);
  const MpegSeekPoint p = SeekPointInStream(*in, info, index, 5000);
  // 5 s is 220500 samples, frame 191; the walk may index at most 192 frames to reach it.
  const int64_t frame = 5000 * 44100 / 1000 / 1152;
  EXPECT_LE(index.Frames(), frame + 1);
  const int64_t first = frame - p.primingFrames;
  // After the 417-byte tag frame, frames alternate 417 and 522 bytes, so frame k starts k / 2
  // pairs in, plus 417 when k is odd.
  EXPECT_EQ(p.offset, 417 + first / 2 * (417 + 522) + (first % 2) * 417);
}

TEST(LinearDitherTest, RoundsToSixteenBitsWithinOneStepAndClips) {
  DitherState d;
  for (int i = 0; i < 1000; ++i) {
    const mad_fixed_t v = mad_f_tofixed(0.25);
    // 0.25 of full scale is 0.25 × 32768 = 8192; the dither may move it by up to 2 steps.
    const int out = LinearDither(v, d);
    EXPECT_NEAR(out, 8192, 2);
  }
  DitherState loud;
  // Values beyond ±1.0 clip to the 16-bit limits.
  EXPECT_EQ(LinearDither(mad_f_tofixed(1.5), loud), 32767);
  EXPECT_EQ(LinearDither(mad_f_tofixed(-1.5), loud), -32768);
}

TEST(LinearDitherTest, EachStateCarriesItsOwnNoise) {
  // The same input through two fresh states gives the same output: nothing is shared.
  DitherState a, b;
  for (int i = 0; i < 100; ++i) {
    const mad_fixed_t v = mad_f_tofixed(0.001 * i);
    // The two states are fed the same inputs in lockstep, so any hidden shared state would make
    // them differ.
    EXPECT_EQ(LinearDither(v, a), LinearDither(v, b));
  }
}

}  // namespace
}  // namespace cz::engine
