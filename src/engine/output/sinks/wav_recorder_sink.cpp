// Records what the device is given into a WAV file, as fast as it comes. The file stays open
// across a reopen with the same format, so several songs of one format make one recording.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/output/sinks/audio_sink.h"
#include "platform/files.h"
#include "base/text.h"
#include "runtime/log.h"

namespace cz::engine {
namespace {

// 12 bytes of RIFF/WAVE, 24 bytes of fmt chunk and 8 bytes of data chunk header; the samples start
// right after them.
constexpr size_t kHeaderBytes = 44;

class WavRecorderSink final : public IAudioSink {
 public:
  explicit WavRecorderSink(std::u16string path) : path_(std::move(path)) {}
  ~WavRecorderSink() override {
    // Commit runs only while the file is open and the final header could be written.
    if (out_.Fd() >= 0 && Finish() && out_.Commit() != kOk) CZ_LOG_FAILURE(u"%s", LastErrorText());
  }

  Result Open(const PcmFormat& format) override {
    if (out_.Fd() >= 0) {
      // A reopen with the same format keeps appending to the file; after an earlier write failure
      // it reports kWriteFileFailed instead.
      if (format == format_) return failed_ ? kWriteFileFailed : kOk;
      failure_ = u"the recording " + path_ + u" can't change its format";
      CZ_LOG_FAILURE(u"%s", failure_);
      return kFailed;
    }
    if (out_.Create(path_) != kOk) {
      failure_ = LastErrorText();
      CZ_LOG_FAILURE(u"%s", failure_);
      return kFailed;
    }
    format_ = format;
    dataBytes_ = 0;
    // Writes a header with 0 data bytes at once, so a new recording is a valid empty WAV file.
    return Finish() ? kOk : kWriteFileFailed;
  }
  void Close() override { Finish(); }
  Result Write(const uint8_t* data, uint32_t frames) override {
    const size_t bytes = size_t(frames) * format_.BlockAlign();
    if (out_.Fd() < 0 || failed_) return kWriteFileFailed;
    // Each block goes at kHeaderBytes plus the data already written, independent of the file
    // offset: after 1000 bytes the next block lands at 1044.
    if (!WriteAt(data, bytes, kHeaderBytes + dataBytes_)) return Fail(errno);
    dataBytes_ += bytes;
    written_ += frames;
    return kOk;
  }
  uint64_t HeardFrames() override { return written_; }
  void WaitHeard(uint32_t) override {}
  void SetPaused(bool) override {}
  // Only the heard count restarts; the bytes already written stay in the recording.
  void Drop() override { written_ = 0; }
  bool HearsLevels() const override { return false; }
  std::u16string Name() const override { return u"wav:" + path_; }
  std::u16string Failure() const override { return failure_; }

 private:
  std::u16string WriteFailure(int err) const {
    if (err == ENOSPC) return u"no space left on " + path_;
    // An errno of 0 is reported as EIO, so the message still carries a reason.
    return u"can't write " + path_ + u": " + Utf8ToUtf16(std::strerror(err ? err : EIO));
  }
  bool WriteAt(const uint8_t* data, size_t bytes, uint64_t offset) {
    while (bytes > 0) {
      const ssize_t n = ::pwrite(out_.Fd(), data, bytes, static_cast<off_t>(offset));
      // Retries after a signal, and a partial write advances data and offset until every byte is
      // out.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A write of zero bytes sets no errno, so it is reported as a full disk.
        if (n == 0) errno = ENOSPC;
        return false;
      }
      data += n;
      bytes -= static_cast<size_t>(n);
      offset += static_cast<uint64_t>(n);
    }
    return true;
  }
  Result Fail(int err) {
    // Only the first failure is recorded and logged; later calls return the same code and keep the
    // first message.
    if (!failed_) {
      failed_ = true;
      failure_ = WriteFailure(err);
      CZ_LOG_FAILURE(u"%s", failure_);
    }
    return kWriteFileFailed;
  }

  // Writes the header for the data so far, so the file is a whole WAV file after each song.
  bool Finish() {
    if (out_.Fd() < 0 || failed_) return false;
    auto put32 = [](uint8_t* p, uint64_t v) {
      // Sizes beyond the 32-bit field are clamped to its largest value.
      const auto x = static_cast<uint32_t>(v > 0xFFFFFFFFull ? 0xFFFFFFFFull : v);
      p[0] = x & 0xFF, p[1] = (x >> 8) & 0xFF, p[2] = (x >> 16) & 0xFF, p[3] = x >> 24;
    };
    uint8_t h[kHeaderBytes];
    std::memcpy(h, "RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the data, so
    // 1000 data bytes give 1036.
    put32(h + 4, dataBytes_ + 36);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    const auto fmt = EncodeWaveFormat(format_);
    // Copies only 16 of the 18 bytes, leaving out the extra-size field, to match the fmt chunk
    // size of 16 written above.
    std::memcpy(h + 20, fmt.data(), 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes_);
    if (WriteAt(h, sizeof h, 0)) return true;
    Fail(errno);
    return false;
  }

  const std::u16string path_;
  CReplacementFile out_;
  PcmFormat format_;
  uint64_t dataBytes_ = 0;
  uint64_t written_ = 0;
  bool failed_ = false;
  std::u16string failure_;
};

}  // namespace

std::unique_ptr<IAudioSink> MakeWavRecorderSink(std::u16string path) {
  return std::make_unique<WavRecorderSink>(std::move(path));
}

}  // namespace cz::engine
