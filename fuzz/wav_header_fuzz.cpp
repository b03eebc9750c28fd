// The WAV header reader on arbitrary bytes: it must answer, never read outside the file, and
// describe only samples that are inside it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/decoders/wav_header.h"
#include "engine/input/media_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace cz::engine;
  Ref<IMediaInput> in(new CMIMemory(std::string(reinterpret_cast<const char*>(data), size)));
  WavHeader h;
  if (ReadWavHeader(*in, h) == cz::kOk) {
    const uint32_t frame = h.Format().BlockAlign();
    if (frame == 0 || h.dataStart < 0 || h.dataSize < 0 || h.dataStart + h.dataSize > h.fileSize ||
        h.dataSize % frame != 0 || h.lengthMs < 0)
      std::abort();
  }
  return 0;
}
