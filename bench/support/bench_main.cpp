/*
 * Runs the selected benchmarks through a console reporter that also keeps each iteration run's
 * mean wall time per iteration under its full printed name, then looks up each ratio's two names
 * in that map and prints one line per pair after the table. UseTemporaryHome makes one private
 * directory per process and points the program's home at it, so every benchmark in a binary shares
 * that home.
 */
#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace cz::bench {
namespace {

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        seconds[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (const auto& r : ratios) {
    const auto ours = reporter.seconds.find(r.ours), peer = reporter.seconds.find(r.peer);
    // A pair whose benchmark was filtered out or never ran is skipped without a message.
    if (ours == reporter.seconds.end() || peer == reporter.seconds.end()) continue;
    std::printf("ratio %-48s ours/peer = %6.2f  (%s %.3f ms, %s %.3f ms; aim: %s)\n", r.label.c_str(),
                ours->second / peer->second, r.ours.c_str(), ours->second * 1e3, r.peer.c_str(), peer->second * 1e3,
                r.aim.c_str());
  }
  benchmark::Shutdown();
  return 0;
}

std::string UseTemporaryHome() {
  static const std::string home = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "cadenzo-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern becomes the new directory's path.
    if (!mkdtemp(pattern.data())) std::abort();
    setenv("CADENZO_HOME", pattern.c_str(), 1);
    setenv("CADENZO_NO_SECRET_SERVICE", "1", 1);
    return pattern;
  }();
  return home;
}

}  // namespace cz::bench
