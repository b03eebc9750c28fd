#include "engine/decoders/wav_header.h"

#include <cstring>

#include "base/byte_reader.h"

namespace cz::engine {
namespace {

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagExtensible = 0xFFFE;
// Far beyond any real recording; keeps one-second blocks to a sane size.
constexpr uint16_t kMaxChannels = 32;
constexpr uint32_t kMaxSampleRate = 1'000'000;

bool ReadExact(IMediaInput& in, void* buffer, size_t n) { return in.Read(buffer, n) == n; }

// Moves past a chunk's body and the pad byte after an odd size.
bool Skip(IMediaInput& in, int64_t fileSize, uint64_t bytes) {
  const int64_t target = in.Tell() + static_cast<int64_t>(bytes + (bytes & 1));
  return target <= fileSize && in.SeekTo(target, IMediaInput::kFromStart) == kOk;
}

// Reads chunk headers until id, skipping the others; size gets the chunk's stated size.
bool FindChunk(IMediaInput& in, int64_t fileSize, const char* id, uint32_t& size) {
  uint8_t h[8];
  for (;;) {
    if (!ReadExact(in, h, 8)) return false;
    size = Le32(h + 4);
    if (std::memcmp(h, id, 4) == 0) return true;
    if (!Skip(in, fileSize, size)) return false;
  }
}

}  // namespace

Result ReadWavHeader(IMediaInput& in, WavHeader& out) {
  out = WavHeader{};
  if (in.SeekTo(0, IMediaInput::kFromStart) != kOk || in.GetFileSize(out.fileSize) != kOk) return kInvalidFileFormat;
  uint8_t riff[12];
  if (!ReadExact(in, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    return kInvalidFileFormat;

  uint32_t fmtSize = 0;
  if (!FindChunk(in, out.fileSize, "fmt ", fmtSize) || fmtSize < 16) return kInvalidFileFormat;
  uint8_t fmt[40] = {};
  const uint32_t fmtRead = fmtSize >= 40 ? 40 : 16;
  if (!ReadExact(in, fmt, fmtRead)) return kInvalidFileFormat;
  out.formatTag = Le16(fmt);
  out.channels = Le16(fmt + 2);
  out.sampleRate = Le32(fmt + 4);
  out.byteRate = Le32(fmt + 8);
  out.blockAlign = Le16(fmt + 12);
  out.bitsPerSample = Le16(fmt + 14);
  uint16_t tag = out.formatTag;
  // WAVE_FORMAT_EXTENSIBLE names the real coding in the first two bytes of its sub-format.
  if (tag == kTagExtensible) tag = fmtRead == 40 && Le16(fmt + 16) >= 22 ? Le16(fmt + 24) : 0;
  // Only integer PCM is played: any other coding would come out as noise.
  if (tag != kTagPcm) return kInvalidFileFormat;
  if (out.bitsPerSample != 8 && out.bitsPerSample != 16) return kInvalidFileFormat;
  if (out.channels == 0 || out.channels > kMaxChannels || out.sampleRate == 0 || out.sampleRate > kMaxSampleRate ||
      out.blockAlign == 0)
    return kInvalidFileFormat;
  if (!Skip(in, out.fileSize, fmtSize - fmtRead)) return kInvalidFileFormat;

  uint32_t dataSize = 0;
  if (!FindChunk(in, out.fileSize, "data", dataSize)) return kInvalidFileFormat;
  out.dataStart = in.Tell();
  const int64_t available = out.fileSize - out.dataStart;
  // A size beyond the end of the file (a recorder that never finished, 0xFFFFFFFF) means "to the end".
  const int64_t size = dataSize > available ? available : static_cast<int64_t>(dataSize);
  const uint32_t frame = out.Format().BlockAlign();
  out.dataSize = size - size % frame;
  out.lengthMs = out.dataSize * 1000 / (int64_t(frame) * out.sampleRate);
  return kOk;
}

}  // namespace cz::engine
