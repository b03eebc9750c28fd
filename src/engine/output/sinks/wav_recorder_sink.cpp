// Records what the device is given into a WAV file, as fast as it comes. The file stays open
// across a reopen with the same format, so several songs of one format make one recording.
#include <cstdio>
#include <cstring>

#include "engine/output/sinks/audio_sink.h"
#include "platform/text.h"
#include "runtime/log.h"

namespace cz::engine {
namespace {

constexpr long kHeaderBytes = 44;

class WavRecorderSink final : public IAudioSink {
 public:
  explicit WavRecorderSink(std::u16string path) : path_(std::move(path)) {}
  ~WavRecorderSink() override {
    if (file_) {
      Finish();
      std::fclose(file_);
    }
  }

  Result Open(const PcmFormat& format) override {
    if (file_) {
      if (format == format_) return kOk;
      CZ_LOG_FAILURE(u"The recording %s can't change its format.", path_);
      return kFailed;
    }
    file_ = std::fopen(NativePath(path_).c_str(), "wb");
    if (!file_) {
      CZ_LOG_FAILURE(u"Can't create the recording %s.", path_);
      return kFailed;
    }
    format_ = format;
    dataBytes_ = 0;
    return Finish() ? kOk : kFailed;
  }
  void Close() override { Finish(); }
  Result Write(const uint8_t* data, uint32_t frames) override {
    const size_t bytes = size_t(frames) * format_.BlockAlign();
    if (!file_ || std::fwrite(data, 1, bytes, file_) != bytes) return kWriteFileFailed;
    dataBytes_ += bytes;
    written_ += frames;
    return kOk;
  }
  uint64_t HeardFrames() override { return written_; }
  void WaitHeard(uint32_t) override {}
  void SetPaused(bool) override {}
  void Drop() override { written_ = 0; }
  bool HearsLevels() const override { return false; }
  std::u16string Name() const override { return u"wav:" + path_; }

 private:
  // Writes the header for the data so far, so the file is a whole WAV file after each song.
  bool Finish() {
    if (!file_) return false;
    auto put32 = [](uint8_t* p, uint64_t v) {
      const auto x = static_cast<uint32_t>(v > 0xFFFFFFFFull ? 0xFFFFFFFFull : v);
      p[0] = x & 0xFF, p[1] = (x >> 8) & 0xFF, p[2] = (x >> 16) & 0xFF, p[3] = x >> 24;
    };
    uint8_t h[kHeaderBytes];
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, dataBytes_ + 36);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    const auto fmt = EncodeWaveFormat(format_);
    std::memcpy(h + 20, fmt.data(), 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes_);
    const bool ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, file_) == sizeof h &&
                    std::fseek(file_, 0, SEEK_END) == 0 && std::fflush(file_) == 0;
    if (!ok) CZ_LOG_FAILURE(u"Can't write the recording %s.", path_);
    return ok;
  }

  const std::u16string path_;
  std::FILE* file_ = nullptr;
  PcmFormat format_;
  uint64_t dataBytes_ = 0;
  uint64_t written_ = 0;
};

}  // namespace

std::unique_ptr<IAudioSink> MakeWavRecorderSink(std::u16string path) {
  return std::make_unique<WavRecorderSink>(std::move(path));
}

}  // namespace cz::engine
