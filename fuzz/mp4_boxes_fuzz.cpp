// The MP4 box reader on arbitrary bytes: it must answer, lay out only samples it can describe, and
// never read outside the file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/decoders/mp4/mp4_box_reader.h"
#include "engine/input/media_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace cz::engine;
  Ref<IMediaInput> in(new CMIMemory(std::string(reinterpret_cast<const char*>(data), size)));
  Mp4File file;
  if (file.Open(*in) != cz::kOk) return 0;
  std::vector<uint8_t> bytes;
  for (const Mp4Track& t : file.Tracks()) {
    if (t.offsets.size() != t.sampleCount || t.sizes.size() != t.sampleCount) std::abort();
    for (uint32_t k : {0u, 1u, t.sampleCount / 2, t.sampleCount - 1, t.sampleCount}) {
      uint32_t duration = 0;
      if (file.ReadSample(*in, t, k, bytes, duration) && (k >= t.sampleCount || bytes.size() != t.sizes[k]))
        std::abort();
    }
    const uint32_t k = Mp4File::SampleAtTime(t, t.duration / 2);
    if (t.sampleCount && k >= t.sampleCount) std::abort();
    (void)Mp4File::SampleTime(t, k);
  }
  return 0;
}
