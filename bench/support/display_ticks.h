// What the display benchmarks share: the window sizes, a song's 10 ms ticks sorted by what their
// refresh repainted, and for each kind the refresh and the full repaint of the same frame registered
// side by side with their ratio.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bench_main.h"
#include "window/geometry.h"

namespace cz::bench {

struct DisplaySize {
  const char* name;
  int32_t w, h;
};
inline constexpr DisplaySize kDisplaySizes[] = {{"400x350", 400, 350}, {"1280x800", 1280, 800}};

// "row" ticks repainted no more than the current row, "glide" ticks more; ticks that repainted
// nothing are left out.
struct DisplayTicks {
  std::vector<int32_t> row, glide;
};

// refresh(p) moves the display to p and answers the rectangle it repainted; rowHeight() the height
// of a row. Every 10 ms from 0 to end; the first refresh, which draws everything, is left out.
inline DisplayTicks SortDisplayTicks(int32_t end, const std::function<KzRect(int32_t)>& refresh,
                                     const std::function<int32_t()>& rowHeight) {
  DisplayTicks t;
  refresh(0);
  for (int32_t p = 10; p < end; p += 10) {
    const KzRect dirty = refresh(p);
    if (!dirty.IsEmpty()) (dirty.Height() <= rowHeight() + 1 ? t.row : t.glide).push_back(p);
  }
  return t;
}

// Times draw(p) at each of the ticks in turn, after prepare(p) has moved the display to the tick
// before it (untimed); seconds() is the clock, wall or thread time.
template <class Prepare, class Draw>
void TimeDisplayTicks(benchmark::State& state, const std::vector<int32_t>& ticks, Prepare prepare, Draw draw,
                      double (*seconds)()) {
  size_t i = 0;
  for (auto _ : state) {
    const int32_t p = ticks[i++ % ticks.size()];
    prepare(p);
    const double start = seconds();
    draw(p);
    state.SetIterationTime(seconds() - start);
  }
  state.counters["ticks"] = double(ticks.size());
}

// Registers NAME/KIND and NAME/KIND/full for each kind of ticks that occurs: run(state, ticks, full)
// times the refresh (full false) or the full repaint of the same frame, by manual time. Each pair's
// ratio goes to ratios, labelled LABEL KIND, with the kind's aim.
inline void RegisterDisplayTicks(const std::string& name, const std::string& label, const DisplayTicks& ticks,
                                 const std::function<void(benchmark::State&, const std::vector<int32_t>&, bool)>& run,
                                 std::vector<Ratio>& ratios) {
  const struct {
    const char* kind;
    const std::vector<int32_t>& positions;
    const char* aim;
  } kinds[] = {{"row", ticks.row, "at most 0.3 ms"}, {"glide", ticks.glide, "at most 2 ms"}};
  for (const auto& k : kinds) {
    if (k.positions.empty()) continue;  // the style never refreshes that way
    const std::string base = name + "/" + k.kind;
    for (bool full : {false, true}) {
      benchmark::RegisterBenchmark(
          (base + (full ? "/full" : "")).c_str(),
          [run, positions = k.positions, full](benchmark::State& state) { run(state, positions, full); })
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
    }
    ratios.push_back({label + " " + k.kind, base + "/manual_time", base + "/full/manual_time", k.aim});
  }
}

}  // namespace cz::bench
