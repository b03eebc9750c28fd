// The raw AAC scan on arbitrary bytes: frames found lie inside the file in order, and the length
// is never negative.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/decoders/mp4/adts_scanner.h"
#include "engine/input/media_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace cz::engine;
  Ref<IMediaInput> in(new CMIMemory(std::string(reinterpret_cast<const char*>(data), size)));
  const AacStreamScan s = ScanAacStream(*in);
  if (s.dataStart < 0 || s.dataStart > int64_t(size) || s.lengthMs < 0) std::abort();
  int64_t last = s.dataStart - 7;
  for (const int64_t offset : s.frameOffsets) {
    if (offset < last + 7 || offset + 7 > int64_t(size)) std::abort();
    last = offset;
  }
  return 0;
}
