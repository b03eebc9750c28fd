// The MP3 stream scan with its Xing and VBRI headers and its frame walk on arbitrary bytes: it must
// answer, and what it reports must lie inside the file and make sense for the seeks.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/decoders/mp3/mpeg_scan.h"
#include "engine/input/media_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace cz::engine;
  Ref<IMediaInput> in(new CMIMemory(std::string(reinterpret_cast<const char*>(data), size)));
  MpegStreamInfo info;
  CMpegFrameIndex index;
  if (ScanMpegStream(*in, info, index) != cz::kOk) return 0;
  if (info.fileSize != static_cast<int64_t>(size)) std::abort();
  if (!info.Found()) std::abort();
  const int spf = info.samplesPerFrame;
  if (spf != 384 && spf != 576 && spf != 1152) std::abort();
  if (info.headerOffset < info.streamStart || info.headerOffset >= info.fileSize ||
      info.audioStart < info.headerOffset || info.length < 0 || info.frames < 0 || info.frameSize < 0 ||
      info.bitRate < 0)
    std::abort();
  for (const int64_t ms : {int64_t{0}, int64_t{1}, info.length / 2, info.length, int64_t{86400000}}) {
    for (const MpegSeekPoint& p : {MpegSeekPointFor(info, ms), SeekPointInStream(*in, info, index, ms)})
      if (p.offset < 0 || p.primingFrames < 0 || p.skipSamples < 0 || p.skipSamples >= spf) std::abort();
  }
  bool isTag = false;
  if (VbrFrameCount(data, size, info.header, isTag) < 0) std::abort();
  return 0;
}
