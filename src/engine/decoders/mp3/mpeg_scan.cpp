#include "engine/decoders/mp3/mpeg_scan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/decoders/mp3/mpeg_feeder.h"
#include "engine/engine_result.h"
#include "tags/id3v1.h"
#include "tags/id3v2_tag.h"

namespace cz::engine {
namespace {

constexpr int kMaxUnconfirmedRounds = 32;
constexpr size_t kVbrProbeBytes = 156;
// Layer III's bit reservoir reaches this far back into earlier frames.
constexpr double kReservoirBytes = 511;
// 511 bytes over the main data of the smallest MPEG-1 frames (32 kbit/s), and one more frame.
constexpr int64_t kVbrPrimingFrames = 9;
// Enough for a few frames of any rate, to compare their bit rates.
constexpr size_t kRateProbeBytes = 6144;
// A few of the largest frames (layer I and II reach 1,728 bytes) past the frame a seek looks for.
constexpr int64_t kFrameSearchBytes = 16384;

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Past leading ID3v2 tags, so that a picture inside one can't pass for frames.
int64_t SkipId3v2(IMediaInput& input, int64_t fileSize) {
  int64_t pos = 0;
  for (;;) {
    unsigned char h[10];
    if (input.SeekTo(pos, IMediaInput::kFromStart) != kOk || input.Read(h, 10) != 10) break;
    if (std::memcmp(h, "ID3", 3) != 0 || h[3] == 0xFF || h[4] == 0xFF || ((h[6] | h[7] | h[8] | h[9]) & 0x80)) break;
    const int64_t next = pos + 10 + ReadSynchsafe(h + 6) + ((h[5] & 0x10) ? 10 : 0);
    if (next > fileSize) break;
    pos = next;
  }
  return pos;
}

int64_t AudioEnd(IMediaInput& input, int64_t fileSize, int64_t start) {
  if (fileSize - start < static_cast<int64_t>(kId3v1Size)) return fileSize;
  char tag[3];
  if (input.SeekTo(fileSize - static_cast<int64_t>(kId3v1Size), IMediaInput::kFromStart) == kOk &&
      input.Read(tag, 3) == 3 && std::memcmp(tag, "TAG", 3) == 0)
    return fileSize - static_cast<int64_t>(kId3v1Size);
  return fileSize;
}

bool Agree(const mad_header& a, const mad_header& b) {
  return a.layer == b.layer && a.mode == b.mode && a.samplerate == b.samplerate;
}

// Looser than Agree: an encoder may switch a stream between stereo and joint stereo frame by frame.
bool SameStream(const mad_header& a, const mad_header& b) {
  return a.layer == b.layer && a.samplerate == b.samplerate &&
         (a.mode == MAD_MODE_SINGLE_CHANNEL) == (b.mode == MAD_MODE_SINGLE_CHANNEL);
}

}  // namespace

int64_t VbrFrameCount(const unsigned char* frame, size_t size, const mad_header& header, bool& isTag) {
  isTag = false;
  const bool lsf = (header.flags & MAD_FLAG_LSF_EXT) != 0;
  const bool mono = header.mode == MAD_MODE_SINGLE_CHANNEL;
  const size_t sideInfo = lsf ? (mono ? 9 : 17) : (mono ? 17 : 32);
  const size_t xing = 4 + sideInfo;
  int64_t frames = 0;
  if (size >= xing + 8 && (std::memcmp(frame + xing, "Xing", 4) == 0 || std::memcmp(frame + xing, "Info", 4) == 0)) {
    isTag = true;
    const bool vbr = std::memcmp(frame + xing, "Xing", 4) == 0;
    if (vbr && (BigEndian32(frame + xing + 4) & 1) && size >= xing + 12)
      frames = static_cast<int32_t>(BigEndian32(frame + xing + 8));
  } else if (size >= 36 + 18 && std::memcmp(frame + 36, "VBRI", 4) == 0) {
    // Fraunhofer's header sits at a fixed place, 32 bytes after the side information of MPEG-1 stereo.
    isTag = true;
    frames = static_cast<int32_t>(BigEndian32(frame + 36 + 14));
  }
  return frames > 0 ? frames : 0;
}

void ComputeStreamValues(MpegStreamInfo& info, int64_t vbrFrames) {
  const mad_header& h = info.header;
  const double br = static_cast<double>(h.bitrate);
  const double sr = h.samplerate;
  if (sr <= 0) return;
  double perFrame;  // bytes of one frame at the header's bit rate, before padding
  if (h.layer == MAD_LAYER_I) {
    info.samplesPerFrame = 384;
    perFrame = 48 * br / sr;
  } else if (h.layer == MAD_LAYER_III && (h.flags & MAD_FLAG_LSF_EXT)) {
    info.samplesPerFrame = 576;
    perFrame = 72 * br / sr;
  } else {
    info.samplesPerFrame = 1152;
    perFrame = 144 * br / sr;
  }
  const double bytes = static_cast<double>(std::max<int64_t>(0, info.audioEnd - info.audioStart));
  if (vbrFrames > 0) {
    info.isVbr = true;
    info.frames = vbrFrames;
    info.length = std::max<int64_t>(1, static_cast<int64_t>(info.samplesPerFrame * double(vbrFrames) * 1000 / sr));
    info.frameSize = bytes / double(vbrFrames);
    info.bitRate = static_cast<int64_t>(bytes * 8000 / double(info.length));
    return;
  }
  info.isVbr = false;
  info.frameSize = perFrame;
  info.bitRate = static_cast<int64_t>(h.bitrate);
  if (perFrame <= 0) return;  // free format: no rate to reckon with
  info.frames = static_cast<int64_t>(bytes / perFrame);
  info.length = static_cast<int64_t>(bytes * 8000 / br);
}

namespace {

// The frame that holds ms, the samples of it before ms, and how many frames before it must be
// decoded first to fill the decoder's history.
struct FrameTarget {
  int64_t frame = 0;
  int64_t skipSamples = 0;
  int64_t back = 0;
};

FrameTarget TargetOf(const MpegStreamInfo& info, int64_t ms) {
  FrameTarget t;
  const int64_t sample = ms * int64_t{info.header.samplerate} / 1000;
  t.frame = sample / info.samplesPerFrame;
  t.skipSamples = sample - t.frame * info.samplesPerFrame;
  if (info.header.layer != MAD_LAYER_III) {
    t.back = 1;
  } else {
    t.back = 1 + static_cast<int64_t>(std::ceil(kReservoirBytes / info.frameSize));
    // The frames before the target may be far smaller than the average.
    if (info.isVbr) t.back = std::max(t.back, kVbrPrimingFrames);
  }
  t.back = std::min<int64_t>(t.back, 64);
  return t;
}

bool Seekable(const MpegStreamInfo& info, int64_t ms) {
  return info.Found() && info.samplesPerFrame != 0 && info.frameSize > 0 && ms > 0;
}

// The first offset from `from` on where frames of the stream follow each other, kFrameChain of them
// or up to the end of the sound; `from` when there is none. A seek by arithmetic lands amid a frame,
// whose data may pass for a header (loud sound is full of 0xFF bytes), and libmad takes a header
// that is followed by no more than a sync word.
int64_t FrameStartFrom(IMediaInput& input, const MpegStreamInfo& info, int64_t from) {
  constexpr int kFrameChain = 3;
  const size_t want = static_cast<size_t>(std::clamp<int64_t>(info.audioEnd - from, 0, kFrameSearchBytes));
  if (want == 0 || input.SeekTo(from, IMediaInput::kFromStart) != kOk) return from;
  std::vector<unsigned char> bytes(want + MAD_BUFFER_GUARD);
  const size_t n = input.Read(bytes.data(), want);
  const bool toTheEnd = n == static_cast<size_t>(info.audioEnd - from);
  mad_stream stream;
  mad_stream_init(&stream);
  mad_header header;
  mad_header_init(&header);
  int64_t found = from;
  for (size_t p = 0; p + 4 <= n; ++p) {
    if (bytes[p] != 0xFF || (bytes[p + 1] & 0xE0) != 0xE0) continue;
    // A buffered stream is in sync: each header is read exactly where the one before ends.
    mad_stream_buffer(&stream, bytes.data() + p, n - p + MAD_BUFFER_GUARD);
    int chained = 0;
    bool atEnd = false;
    while (chained < kFrameChain && !atEnd && mad_header_decode(&header, &stream) == 0 &&
           SameStream(header, info.header)) {
      ++chained;
      atEnd = toTheEnd && stream.next_frame == bytes.data() + n;
    }
    if (chained == kFrameChain || (chained > 0 && atEnd)) {
      found = from + static_cast<int64_t>(p);
      break;
    }
  }
  mad_header_finish(&header);
  mad_stream_finish(&stream);
  return found;
}

MpegSeekPoint AtFrameStart(IMediaInput& input, const MpegStreamInfo& info, MpegSeekPoint p) {
  if (p.offset != info.audioStart) p.offset = FrameStartFrom(input, info, p.offset);
  return p;
}

}  // namespace

MpegSeekPoint MpegSeekPointFor(const MpegStreamInfo& info, int64_t ms) {
  MpegSeekPoint p;
  p.offset = info.audioStart;
  if (!Seekable(info, ms)) return p;
  const FrameTarget t = TargetOf(info, ms);
  p.skipSamples = t.skipSamples;
  const int64_t first = std::max<int64_t>(0, t.frame - t.back);
  p.primingFrames = t.frame - first;
  // Half a frame early: libmad finds the header of that frame however the padding fell.
  const double at = static_cast<double>(info.audioStart) + static_cast<double>(first) * info.frameSize;
  p.offset = first == 0 ? info.audioStart : static_cast<int64_t>(at - info.frameSize / 2);
  return p;
}

MpegSeekPoint SeekPointInStream(IMediaInput& input, const MpegStreamInfo& info, CMpegFrameIndex& index, int64_t ms) {
  if (!info.isVbr || !Seekable(info, ms)) return AtFrameStart(input, info, MpegSeekPointFor(info, ms));
  const FrameTarget t = TargetOf(info, ms);
  const int64_t first = std::max<int64_t>(0, t.frame - t.back);
  index.WalkTo(input, first);
  if (first >= index.Frames()) {
    // Past the end (nothing plays) or past the walk's limit (the average must do).
    if (index.Complete()) return {index.WalkedEnd(), 0, 0};
    return AtFrameStart(input, info, MpegSeekPointFor(info, ms));
  }
  const auto [kept, offset] = index.KeptFrameAtOrBefore(first);
  return {offset, t.frame - kept, t.skipSamples};
}

bool MpegBitRateVaries(IMediaInput& input, const MpegStreamInfo& info) {
  const int64_t span = info.audioEnd - info.audioStart;
  std::vector<unsigned char> bytes(kRateProbeBytes + MAD_BUFFER_GUARD);
  bool varies = false;
  mad_stream stream;
  mad_stream_init(&stream);
  mad_header header;
  mad_header_init(&header);
  for (int part = 0; part < 4 && !varies; ++part) {
    if (input.SeekTo(info.audioStart + span * part / 4, IMediaInput::kFromStart) != kOk) break;
    const size_t n = input.Read(bytes.data(), kRateProbeBytes);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(n), bytes.end(), 0);
    mad_stream_buffer(&stream, bytes.data(), n + MAD_BUFFER_GUARD);
    stream.sync = 0;
    for (int tries = 0; tries < 64; ++tries) {
      if (mad_header_decode(&header, &stream) == -1) {
        if (MAD_RECOVERABLE(stream.error)) continue;
        break;
      }
      if (Agree(header, info.header) && header.bitrate != info.header.bitrate) {
        varies = true;
        break;
      }
    }
  }
  mad_header_finish(&header);
  mad_stream_finish(&stream);
  return varies;
}

Result ScanMpegStream(IMediaInput& input, MpegStreamInfo& info, CMpegFrameIndex& index) {
  info = MpegStreamInfo{};
  if (input.GetFileSize(info.fileSize) != kOk) return kStreamOpenFailed;
  info.streamStart = SkipId3v2(input, info.fileSize);
  info.audioEnd = AudioEnd(input, info.fileSize, info.streamStart);
  if (input.SeekTo(info.streamStart, IMediaInput::kFromStart) != kOk) return kStreamOpenFailed;

  CMpegFeeder feeder;
  mad_stream stream;
  mad_stream_init(&stream);
  stream.error = MAD_ERROR_BUFLEN;
  mad_header header, before;
  mad_header_init(&header);
  mad_header_init(&before);
  bool haveBefore = false;
  int64_t beforeOffset = 0;
  unsigned char beforeBytes[kVbrProbeBytes];
  size_t beforeSize = 0;
  int64_t vbrFrames = 0;
  bool confirmed = false;
  Result result = kOk;

  for (int rounds = 0; !confirmed; ++rounds) {
    if (stream.error != MAD_ERROR_BUFLEN || rounds >= kMaxUnconfirmedRounds) {
      result = kStreamOpenFailed;
      break;
    }
    const CMpegFeeder::Step step = feeder.Fill(input, stream);
    if (step == CMpegFeeder::kStop) break;
    if (step == CMpegFeeder::kBreak) {
      result = kStreamOpenFailed;
      break;
    }
    for (;;) {
      if (mad_header_decode(&header, &stream) == -1) {
        if (MAD_RECOVERABLE(stream.error)) continue;
        break;
      }
      if (haveBefore && Agree(before, header)) {
        info.header = before;
        info.headerOffset = beforeOffset;
        bool isTag = false;
        vbrFrames = VbrFrameCount(beforeBytes, beforeSize, before, isTag);
        if (isTag) info.tagFrameBytes = feeder.FileOffset(stream.this_frame) - beforeOffset;
        confirmed = true;
        break;
      }
      before = header;
      haveBefore = true;
      beforeOffset = feeder.FileOffset(stream.this_frame);
      beforeSize = std::min<size_t>(kVbrProbeBytes, static_cast<size_t>(stream.bufend - stream.this_frame));
      std::memcpy(beforeBytes, stream.this_frame, beforeSize);
    }
  }
  mad_header_finish(&header);
  mad_header_finish(&before);
  mad_stream_finish(&stream);
  if (result != kOk) {
    info = MpegStreamInfo{};
    return result;
  }
  if (!confirmed) {
    // Empty, too short, or no MPEG audio at all.
    info = MpegStreamInfo{};
    return kStreamOpenFailed;
  }
  info.audioStart = info.headerOffset + info.tagFrameBytes;
  index.Reset(info.audioStart, info.audioEnd);
  // Without a frame count in the stream the first header's rate would give the length of a
  // variable-rate stream wrongly; its frames are counted instead.
  if (vbrFrames == 0 && info.header.bitrate > 0 && MpegBitRateVaries(input, info)) {
    index.WalkTo(input, CMpegFrameIndex::kMaxFrames);
    vbrFrames = index.Frames();
    if (!index.Complete() && vbrFrames > 0) {
      const double average = double(index.WalkedEnd() - info.audioStart) / double(vbrFrames);
      vbrFrames += static_cast<int64_t>(double(info.audioEnd - index.WalkedEnd()) / average);
    }
  }
  ComputeStreamValues(info, vbrFrames);
  return kOk;
}

}  // namespace cz::engine
