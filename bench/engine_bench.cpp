// How soon a song is heard: from PlayFile to the first block the sound device receives, against
// the least any player does first (reading the song's first second from the file).
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include "bench_main.h"
#include "engine/core/engine.h"
#include "base/text.h"

namespace {

using namespace cz::engine;
using Clock = std::chrono::steady_clock;
using cz::Result;

// Song() asks sox for a three-second 44.1 kHz, two-channel, 16-bit sine tone in the temporary
// home, once per process, and returns the path whether or not sox succeeded; without sox, only the
// message on stderr explains later failures.
const std::string& Song() {
  static const std::string path = [] {
    const std::string p = cz::bench::UseTemporaryHome() + "/three-seconds.wav";
    const std::string cmd = "sox -n -r 44100 -c 2 -b 16 '" + p + "' synth 3 sine 440 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "bench_engine: sox is needed\n");
    return p;
  }();
  return path;
}

// Passes everything to a paced null device and notes when the first block arrives.
struct FirstBlock {
  // The mutex guards arrived and at. The device's Write sets them on whatever thread the engine
  // writes from, while the benchmark thread waits on cv.
  std::mutex m;
  std::condition_variable cv;
  bool arrived = false;
  Clock::time_point at;
};

// TimingDevice wraps the "null:1" device from MakeWaveOutDevice and forwards every call to it
// unchanged; the only addition is the time stamp in Write.
class TimingDevice final : public IWaveOutDevice {
 public:
  explicit TimingDevice(FirstBlock& first) : inner_(MakeWaveOutDevice(u"null:1")), first_(first) {}
  Result Open(const PcmFormat& f, DoneCallback done) override { return inner_->Open(f, std::move(done)); }
  void Close() override { inner_->Close(); }
  Result Write(WaveHeader* h) override {
    {
      std::lock_guard hold(first_.m);
      // Only the first Write stamps the time; later blocks leave at alone, so it always holds the
      // earliest arrival.
      if (!first_.arrived) first_.at = Clock::now(), first_.arrived = true;
    }
    first_.cv.notify_all();
    return inner_->Write(h);
  }
  Result Pause() override { return inner_->Pause(); }
  Result Restart() override { return inner_->Restart(); }
  Result Reset() override { return inner_->Reset(); }
  bool GetPosition(uint64_t& bytes) override { return inner_->GetPosition(bytes); }
  Result SetVolume(uint32_t levels) override { return inner_->SetVolume(levels); }
  void EditQueued(const std::function<void()>& edit) override { inner_->EditQueued(edit); }

 private:
  std::unique_ptr<IWaveOutDevice> inner_;
  FirstBlock& first_;
};

void BM_PlayToFirstBlock(benchmark::State& state) {
  // The path is Song()'s native path converted for the engine; the file is generated once per
  // process, so every iteration plays the same three-second tone.
  const std::u16string song = cz::PathFromNative(Song());
  for (auto _ : state) {
    FirstBlock first;
    EngineOptions options;
    // The factory captures first by reference; first is declared before engine, so it is destroyed
    // after it.
    options.makeDevice = [&first] { return std::make_unique<TimingDevice>(first); };
    Ref<CVAradov> engine(new CVAradov(std::move(options)));
    engine->Init();
    // The clock starts after Init, so only PlayFile and what follows it count toward the first
    // block.
    const auto start = Clock::now();
    if (engine->PlayFile(song) != cz::kOk) state.SkipWithError("not played");
    std::unique_lock lk(first.m);
    // The predicate covers a block that arrived before the wait began, so a notify that came early
    // is not lost.
    first.cv.wait(lk, [&] { return first.arrived; });
    // The iteration's time is the stamp taken in Write minus start, so the time spent waking from
    // the wait is not counted.
    state.SetIterationTime(std::chrono::duration<double>(first.at - start).count());
    // The lock is released before Stop, so a Write on the device thread, which takes the same
    // mutex, is not held up while the engine stops.
    lk.unlock();
    engine->Stop();
  }
}
BENCHMARK(BM_PlayToFirstBlock)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReadFirstSecondOfTheFile(benchmark::State& state) {
  const std::string& song = Song();
  // 176,400 bytes is one second of the tone: 44,100 frames × 2 channels × 2 bytes.
  std::string buffer(176400, '\0');
  for (auto _ : state) {
    std::FILE* f = std::fopen(song.c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
    std::fclose(f);
  }
}
BENCHMARK(BM_ReadFirstSecondOfTheFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // "/manual_time" is the name Google Benchmark gives a benchmark that uses UseManualTime.
  return cz::bench::RunWithRatios(
      argc, argv,
      {{"play to first block vs reading its first second", "BM_PlayToFirstBlock/manual_time",
        "BM_ReadFirstSecondOfTheFile", "first block under 50 ms"}});
}
