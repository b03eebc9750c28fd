// CMDRow: headerless PCM, always 44100 Hz stereo 16-bit.
#include <algorithm>

#include "engine/decoders/pcm_decoders.h"
#include "engine/decoders/pcm_stream_decoder.h"
#include "engine/engine_result.h"
#include "engine/media/media_item.h"

namespace cz::engine {
namespace {

// The one format every raw file is taken to have; nothing in the file states it.
constexpr PcmFormat kRawFormat{44100, 2, 16};

class CMDRow final : public CPcmStreamDecoder {
 public:
  std::u16string GetName() override { return u"Raw File decoder"; }
  std::vector<ExtensionEntry> GetExtensions() override { return {{u".raw", u"raw files"}}; }

  // Info comes from the file size alone: a null input or media gives kFailed before anything is
  // set, and a failed size query returns its own result.
  Result ReadInfo(IVAradov*, IMediaInput* input, IMedia* media) override {
    int64_t size = 0;
    if (!input || !media) return kFailed;
    if (const Result r = input->GetFileSize(size); r != kOk) return r;
    media->SetInfoInt(info::kFileSize, size, false);
    media->SetInfoInt(info::kLength, LengthMs(size), false);
    media->SetInfoInt(info::kSampleRate, kRawFormat.sampleRate, false);
    media->SetInfoInt(info::kChannels, kRawFormat.channels, false);
    media->SetInfoInt(info::kBitsPerSample, kRawFormat.bitsPerSample, false);
    return kOk;
  }

 protected:
  // Samples start at byte 0, so the input is rewound there before the thread's first read.
  Result OpenStream(IMediaInput& input, PcmFormat& format, int64_t& lengthMs) override {
    int64_t size = 0;
    if (const Result r = input.GetFileSize(size); r != kOk) return r;
    if (input.SeekTo(0, IMediaInput::kFromStart) != kOk) return kInputSeekFailed;
    format = kRawFormat;
    lengthMs = LengthMs(size);
    return kOk;
  }
  size_t BlockBytes() const override { return 2052; }
  // Asks for at most 2048 bytes, whatever capacity BlockBytes allowed.
  size_t ReadBlock(IMediaInput& input, uint8_t* data, size_t capacity) override {
    return input.Read(data, std::min<size_t>(capacity, 2048));
  }
  void SeekStream(IMediaInput& input, int64_t ms) override {
    // Integer division truncates to a whole frame, so the seek lands on a frame boundary: 1500 ms
    // gives 1500 * 44100 / 1000 = 66150 frames.
    const int64_t frame = ms * kRawFormat.sampleRate / 1000;
    input.SeekTo(frame * kRawFormat.BlockAlign(), IMediaInput::kFromStart);
  }

 private:
  static int64_t LengthMs(int64_t size) { return size * 1000 / kRawFormat.BytesPerSecond(); }
};

}  // namespace

Ref<IMediaDecode> NewRawDecoder() { return Ref<IMediaDecode>(new CMDRow); }

}  // namespace cz::engine
