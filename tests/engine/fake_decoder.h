// Decoders that play nothing: the test decides when a song ends. ".fake" files start, ".bad"
// files fail to start like a damaged file.
#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/vaaradov.h"
#include "engine/decoders/decoder_registry.h"
#include "runtime/thread.h"

namespace cz::engine::test {

struct FakeStarts {
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::u16string> paths;  // every song that started, in order
  std::atomic<int> running{0};        // decoding threads alive
};
FakeStarts& Starts();

class FakeDecoder final : public RefCounted<IMediaDecode> {
 public:
  std::u16string GetName() override { return u"Fake decoder"; }
  std::vector<ExtensionEntry> GetExtensions() override { return {{u".fake", u"fake"}, {u".bad", u"damaged"}}; }
  Result ReadInfo(IVAradov*, IMediaInput*, IMedia* media) override {
    return media->SetInfoInt(info::kLength, 1234, false);
  }
  bool IsSeekable() override { return true; }
  Result Start(IVAradov* engine, IMediaInput* input, int64_t startMs) override;
  Result PauseDecoding() override {
    paused_ = true;
    return kOk;
  }
  Result ResumeDecoding() override {
    paused_ = false;
    return kOk;
  }
  bool IsPaused() override { return paused_; }
  Result StopDecoding() override;
  void Join() override { thread_.Join(); }
  int64_t GetDuration() override { return 1234; }
  Result SeekDecoding(int64_t ms) override {
    lastSeek = ms;
    return kOk;
  }
  int64_t GetPlayPosition() override { return lastSeek; }
  Result SetLevel(int32_t volume, int32_t balance) override {
    levels = {volume, balance};
    return kOk;
  }

  // Ends the song as if its stream had run out.
  void End();

  std::atomic<int64_t> startMs{-1};
  std::atomic<int64_t> lastSeek{-1};
  std::pair<int32_t, int32_t> levels{-1, -1};

 private:
  ~FakeDecoder() override { thread_.Join(); }
  std::mutex m_;
  std::condition_variable cv_;
  bool end_ = false;
  std::atomic<bool> paused_{false};
  CThread thread_;
};

DecoderRegistry FakeDecoders();

}  // namespace cz::engine::test
