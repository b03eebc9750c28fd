// The MP3 stream scan: the first two agreeing frame headers, a Xing or VBRI frame count (or, for a
// variable-rate stream without either, the frames counted by a walk), and the arithmetic of frames,
// length, bit rate and seek positions that follows from them.
#pragma once
#include <mad.h>

#include <cstdint>

#include "engine/decoders/mp3/mpeg_frame_index.h"
#include "engine/input/media_input.h"
#include "base/result.h"

namespace cz::engine {

struct MpegStreamInfo {
  mad_header header{};      // the first of the agreeing pair
  int samplesPerFrame = 0;  // 384, 576 or 1152
  double frameSize = 0;     // bytes per frame, the exact average
  int64_t frames = 0;
  int64_t length = 0;   // ms
  bool isVbr = false;   // a Xing or VBRI header or a walk over the frames gave the frame count
  int64_t bitRate = 0;  // bits per second
  int64_t fileSize = 0;
  int64_t headerOffset = 0;   // the first frame of the stream
  int64_t tagFrameBytes = 0;  // a Xing, Info or VBRI frame at headerOffset: silence, not played
  int64_t audioStart = 0;     // the first frame of sound
  int64_t audioEnd = 0;       // before a trailing ID3v1 tag
  int64_t streamStart = 0;    // after leading ID3v2 tags

  bool Found() const { return header.samplerate != 0; }
  int Channels() const { return header.mode == MAD_MODE_SINGLE_CHANNEL ? 1 : 2; }
  bool LowSamplingFrequency() const { return (header.flags & MAD_FLAG_LSF_EXT) != 0; }
};

// kStreamOpenFailed when no two agreeing headers come before the end or within the first 32
// buffers. A stream whose bit rate varies and that has no Xing or VBRI header is walked for its
// frame count; index is made ready for the stream's seeks either way.
Result ScanMpegStream(IMediaInput& input, MpegStreamInfo& info, CMpegFrameIndex& index);

// Whether frames at the start and at three more places through the stream differ in bit rate.
bool MpegBitRateVaries(IMediaInput& input, const MpegStreamInfo& info);

// The frame count of a Xing or VBRI header in the first bytes of a frame, 0 without one; isTag
// tells whether the frame is such a header at all (LAME's "Info" for constant rates included).
int64_t VbrFrameCount(const unsigned char* frame, size_t size, const mad_header& header, bool& isTag);

// Frames, length, bit rate and average frame size from the header pair and the stream's extent.
void ComputeStreamValues(MpegStreamInfo& info, int64_t vbrFrames);

// Where to resume for ms: the file offset to read from, the frames decoded there only to fill the
// decoder's history, and the samples of the first kept frame that lie before ms.
struct MpegSeekPoint {
  int64_t offset = 0;
  int64_t primingFrames = 0;
  int64_t skipSamples = 0;
};
// By arithmetic on the average frame size.
MpegSeekPoint MpegSeekPointFor(const MpegStreamInfo& info, int64_t ms);
// A variable-rate stream through the frame index, walked as far as the target needs: the frame of
// ms is found exactly. Constant-rate streams and targets past the walk's limit by arithmetic, then
// at the first header from there on that more frames of the stream follow.
MpegSeekPoint SeekPointInStream(IMediaInput& input, const MpegStreamInfo& info, CMpegFrameIndex& index, int64_t ms);

}  // namespace cz::engine
