// Lyrics downloads on loopback: 100 small files queued at once through CDownloadMgr (five at a time,
// each saved through its working name), and one queued download on its own (the median of its
// repetitions is the per-download figure); beside curl fetching the same 100 files five at a time.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "bench_main.h"
#include "download/download_mgr.h"
#include "base/text.h"
#include "test_server.h"

namespace {

constexpr int kQueued = 100;

cz::test::LyricsTestServer& Server() {
  static cz::test::LyricsTestServer server;
  if (!server.Started()) std::abort();
  return server;
}

// Counts the tasks that ended; a failed one spoils the run.
class EndCounter : public cz::IDownloadView {
 public:
  void ShowNotice(const std::u16string&) override {}
  void TaskEnded(const cz::DownloadTask& task) override {
    std::lock_guard lock(m_);
    ++ended_;
    if (task.result != cz::kOk) failed_ = true;
    cv_.notify_all();
  }
  // False when a download failed.
  bool WaitFor(int n) {
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return ended_ >= n; });
    ended_ = 0;
    return !std::exchange(failed_, false);
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int ended_ = 0;
  bool failed_ = false;
};

// Queues count downloads of distinct addresses (the history would otherwise answer "done") into a
// fresh folder and waits until all have ended.
void QueueAndWait(benchmark::State& state, int count, int round) {
  const std::string home = cz::bench::UseTemporaryHome();
  EndCounter view;
  cz::CDownloadMgr mgr;
  mgr.SetView(&view);
  mgr.SetDefaultDirectory(cz::PathFromNative(home + "/lyrics" + std::to_string(round)));
  for (int i = 0; i < count; ++i) {
    cz::DownloadTask task;
    task.url =
        cz::Utf8ToUtf16(Server().Url("/files/evening-tide.lrc?" + std::to_string(round) + "-" + std::to_string(i)));
    task.saveMode = cz::kSaveNumbered;
    task.notify = true;
    if (mgr.AddTask(task, nullptr, true, true) != cz::kOk) state.SkipWithError("not queued");
  }
  if (!view.WaitFor(count)) state.SkipWithError("a download failed");
}

void BM_Download100Queued(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) QueueAndWait(state, kQueued, round++);
  state.SetItemsProcessed(state.iterations() * kQueued);
}
BENCHMARK(BM_Download100Queued)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DownloadOneQueued(benchmark::State& state) {
  static int round = 1000;
  for (auto _ : state) QueueAndWait(state, 1, round++);
}
BENCHMARK(BM_DownloadOneQueued)->Iterations(5)->Repetitions(9)->UseRealTime()->Unit(benchmark::kMicrosecond);

// curl with five transfers at a time, each file written out as the manager saves it.
void BM_Curl100Parallel(benchmark::State& state) {
  const std::string home = cz::bench::UseTemporaryHome();
  std::string command = "cd '" + home + "' && curl -s --no-progress-meter --parallel --parallel-max 5";
  for (int i = 0; i < kQueued; ++i)
    command +=
        " -o f" + std::to_string(i) + ".lrc '" + Server().Url("/files/evening-tide.lrc?" + std::to_string(i)) + "'";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  state.SetItemsProcessed(state.iterations() * kQueued);
}
BENCHMARK(BM_Curl100Parallel)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return cz::bench::RunWithRatios(
      argc, argv,
      {{"100 queued lyrics downloads on loopback: CDownloadMgr vs curl --parallel (total time)",
        "BM_Download100Queued/iterations:3/real_time", "BM_Curl100Parallel/iterations:3/real_time",
        "no aim set; per-download median: BM_DownloadOneQueued median above"}});
}
