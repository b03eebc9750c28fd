// The lyrics display through Qt's real painter (offscreen), one refresh per 10 ms tick of the demo
// song, at 400 x 350 and 1280 x 800, timed by the thread's CPU clock (so the machine's load does not
// count): each refresh paints what changed into the back buffer and copies that rectangle to the
// window's surface, as the window's timer does. Ticks are sorted by what changed: "row" ticks
// repaint only the current row, "glide" ticks most of the area. The peer is the full repaint (and
// copy) of the same frame. Then the display thread's CPU share over 20 s of paced 10 ms ticks
// (CADENZO_BENCH_SECONDS to change).
#include <benchmark/benchmark.h>
#include <time.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "base/text.h"
#include "bench_main.h"
#include "display_ticks.h"
#include "display/lyric_show_factory.h"
#include "window/qt/qt_graphics.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"

namespace {

using namespace cz;
using bench::DisplaySize;

constexpr int32_t kTick = 10;
constexpr int32_t kSongEnd = 20000;  // the demo song's lyrics end before 20 s

// A display of one style over the demo song's lyrics, with its back buffer and the window's surface.
struct Display {
  Display(std::u16string_view style, const DisplaySize& size)
      : back(QtMemGraphics::Create(size.w, size.h, 1.0)), window(QtMemGraphics::Create(size.w, size.h, 1.0)) {
    doc.OpenFile(U16(CADENZO_SOURCE_DATA_DIR "/demo/cadenzo-demo.lrc"), false, 0);
    show = CreateLyricShow(style);
    show->SetRect({0, 0, size.w, size.h});
    show->OnSize(size.w, size.h);
    show->SetDocument(&doc);
    show->OnLyricsChanged();
    show->Draw(*back);
  }
  // One timer tick: what changed, painted and shown.
  KzRect Refresh(int32_t ms) {
    doc.SetPlayPosition(ms);
    KzRect dirty;
    show->DrawLyrics(*back, &dirty);
    if (!dirty.IsEmpty())
      window->CopyFrom(*back, dirty.left, dirty.top, dirty.Width(), dirty.Height(), dirty.left, dirty.top);
    return dirty;
  }
  void FullRepaint(int32_t ms) {
    doc.SetPlayPosition(ms);
    show->Draw(*back);
    window->CopyFrom(*back, 0, 0, back->Image().width(), back->Image().height(), 0, 0);
  }
  CKzData doc;
  std::unique_ptr<CLyricShowObj> show;
  std::unique_ptr<QtMemGraphics> back, window;
};

// The calling thread's CPU time: what a refresh costs the display thread, whatever else the
// machine is doing.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Times the refresh at each tick after the tick before it (untimed); with full, the full repaint of
// the same frame instead.
void TimeTicks(benchmark::State& state, std::u16string_view style, DisplaySize size, const std::vector<int32_t>& ticks,
               bool full) {
  Display d(style, size);
  bench::TimeDisplayTicks(
      state, ticks, [&](int32_t p) { d.Refresh(p - kTick); },
      [&](int32_t p) {
        if (full) d.FullRepaint(p);
        else d.Refresh(p);
      },
      ThreadCpuSeconds);
}

// The song played in real time: a refresh every 10 ms, the thread asleep between them.
void DisplayThreadCpu(benchmark::State& state, std::u16string_view style, DisplaySize size) {
  const char* env = std::getenv("CADENZO_BENCH_SECONDS");
  const int seconds = env && std::atoi(env) > 0 ? std::atoi(env) : 20;
  for (auto _ : state) {
    Display d(style, size);
    const double cpu0 = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const int ticks = seconds * 1000 / kTick;
    for (int i = 1; i <= ticks; ++i) {
      std::this_thread::sleep_until(start + std::chrono::milliseconds(i * kTick));
      d.Refresh(i * kTick % kSongEnd);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ThreadCpuSeconds() - cpu0;
    state.SetIterationTime(cpu);
    state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / wall;
    state.counters["wall_s"] = wall;
    std::printf("display thread, %s %s: %.2f %% of one core over %.1f s of 10 ms ticks (aim: under 5 %%)\n",
                U8(style).c_str(), size.name, 100.0 * cpu / wall, wall);
  }
}

std::vector<bench::Ratio> Register() {
  bench::UseTemporaryHome();
  AppSettings().PutInt(keys::kDisplay, u"LyricsDisplayOpt", kDisplayKaraoke);
  std::vector<bench::Ratio> ratios;
  for (std::u16string_view style : LyricShowClassNames()) {
    for (const DisplaySize& size : bench::kDisplaySizes) {
      Display d(style, size);
      const bench::DisplayTicks ticks = bench::SortDisplayTicks(
          kSongEnd, [&](int32_t p) { return d.Refresh(p); }, [&] { return d.show->RowHeight(); });
      bench::RegisterDisplayTicks(
          "BM_QtRefresh/" + U8(style) + "/" + size.name, U8(style) + " " + size.name, ticks,
          [style, size](benchmark::State& state, const std::vector<int32_t>& positions, bool full) {
            TimeTicks(state, style, size, positions, full);
          },
          ratios);
    }
  }
  for (std::u16string_view style : {u"LyricShowMultiRow", u"LyricShowHorzScroll"})
    benchmark::RegisterBenchmark(("BM_DisplayThreadCpu/" + U8(style) + "/400x350").c_str(), DisplayThreadCpu, style,
                                 bench::kDisplaySizes[0])
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  return ratios;
}

}  // namespace

int main(int argc, char** argv) {
  static int qtArgc = 3;
  static char name[] = "bench", option[] = "-platform", platform[] = "offscreen";
  static char* qtArgv[] = {name, option, platform, nullptr};
  QGuiApplication app(qtArgc, qtArgv);
  return cz::bench::RunWithRatios(argc, argv, Register());
}
