// CMDWave: 8- and 16-bit PCM from RIFF/WAVE files.
#include <algorithm>

#include "engine/decoders/pcm_decoders.h"
#include "engine/decoders/pcm_stream_decoder.h"
#include "engine/decoders/wav_header.h"
#include "engine/media/media_item.h"
#include "runtime/log.h"

namespace cz::engine {
namespace {

class CMDWave final : public CPcmStreamDecoder {
 public:
  std::u16string GetName() override { return u"Wave File decoder"; }
  std::vector<ExtensionEntry> GetExtensions() override { return {{u".wav", u"wave files"}}; }

  Result ReadInfo(IVAradov*, IMediaInput* input, IMedia* media) override {
    WavHeader h;
    if (!input || !media) return kFailed;
    if (const Result r = ReadWavHeader(*input, h); r != kOk) return r;
    media->SetInfoInt(info::kFileSize, h.fileSize, false);
    media->SetInfoInt(info::kLength, h.lengthMs, false);
    media->SetInfoInt(info::kSampleRate, h.sampleRate, false);
    media->SetInfoInt(info::kChannels, h.channels, false);
    media->SetInfoInt(info::kBitsPerSample, h.bitsPerSample, false);
    media->SetInfoInt(info::kBitRate, h.byteRate, false);
    return kOk;
  }

 protected:
  Result OpenStream(IMediaInput& input, PcmFormat& format, int64_t& lengthMs) override {
    if (const Result r = ReadWavHeader(input, header_); r != kOk) return r;
    consumed_ = 0;
    format = header_.Format();
    lengthMs = header_.lengthMs;
    return kOk;
  }
  // A quarter of a second: with at most a second queued, the next block is always waiting when
  // one has played, so the device never runs dry between blocks.
  size_t BlockBytes() const override {
    const PcmFormat f = header_.Format();
    return size_t(f.BlockAlign()) * std::max<uint32_t>(1, f.sampleRate / 4);
  }
  size_t ReadBlock(IMediaInput& input, uint8_t* data, size_t capacity) override {
    const int64_t left = header_.dataSize - consumed_;
    if (left <= 0) return 0;
    const size_t n = input.Read(data, std::min<uint64_t>(capacity, static_cast<uint64_t>(left)));
    consumed_ += static_cast<int64_t>(n);
    return n;
  }
  // Lands on the exact sample: a rounded bytes-per-millisecond figure drifts by seconds in long files.
  void SeekStream(IMediaInput& input, int64_t ms) override {
    const PcmFormat f = header_.Format();
    const int64_t frame = ms * f.sampleRate / 1000;
    consumed_ = std::min(frame * f.BlockAlign(), header_.dataSize);
    input.SeekTo(header_.dataStart + consumed_, IMediaInput::kFromStart);
  }
  void OnThreadEnd() override { CZ_LOG_FAILURE(u"End of decode thread! Quit."); }

 private:
  WavHeader header_;
  int64_t consumed_ = 0;
};

}  // namespace

Ref<IMediaDecode> NewWaveDecoder() { return Ref<IMediaDecode>(new CMDWave); }

}  // namespace cz::engine
