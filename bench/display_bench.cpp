// One refresh of each lyrics display style per 10 ms tick of a word-timed song, at 400 x 350 and
// 1280 x 800, drawn through a surface that only counts (the display's own cost; the Qt painter's
// is measured by bench_display_qt). Ticks are sorted by what changed: "row" ticks repaint only the
// current row (karaoke progress), "glide" ticks repaint most of the area (rows moving). Each is set
// beside the full repaint of the same frame, the peer. "song" walks every tick of the song in turn
// (ticks where nothing changed included) beside a full repaint at every tick.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_main.h"
#include "display_ticks.h"
#include "base/text.h"
#include "display/lyric_show_factory.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"

namespace {

using namespace cz;

// Counts calls and measures text at 7 pixels a character, 15 high.
class CountingGraphics final : public IKzGraphicsBase {
 public:
  void DrawLine(int32_t, int32_t, int32_t, int32_t) override { ++calls; }
  void DrawRect(int32_t, int32_t, int32_t, int32_t) override { ++calls; }
  void FillRect(int32_t, int32_t, int32_t w, int32_t h, const CKzBrush&) override { ++calls, filled += int64_t(w) * h; }
  void TextOut(int32_t, int32_t, std::u16string_view t) override { ++calls, glyphs += t.size(); }
  void DrawTextInRect(std::u16string_view t, const KzRect&) override { ++calls, glyphs += t.size(); }
  void DrawTextFlags(std::u16string_view t, const KzRect&, uint32_t) override { ++calls, glyphs += t.size(); }
  void DrawTextEx(std::u16string_view t, const KzRect&, uint32_t) override { ++calls, glyphs += t.size(); }
  KzSize GetTextExtent(std::u16string_view t) override { return {int32_t(t.size()) * 7, 15}; }
  void SetTextColor(KzColor) override { ++calls; }
  void SetTransparent(bool) override {}
  void SetBkColor(KzColor) override {}
  void SetClip(const KzRect&) override { ++calls; }
  void RestoreClip() override { ++calls; }
  void CopyFrom(IKzGraphicsBase&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  void StretchFrom(IKzGraphicsBase&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  void DrawImage(const IKzBitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  void StretchImage(const IKzBitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {
  }
  bool SetFontCollection(CFontCollection* f) override { return fonts = f, true; }
  CFontCollection* GetFontCollection() const override { return fonts; }

  int64_t calls = 0, glyphs = 0, filled = 0;
  CFontCollection* fonts = nullptr;
};

// 60 lines of four words, 3 s a line, each word timed.
void FillSong(CKzData& doc) {
  static const char16_t* kWords[] = {u"Under ", u"the ", u"paper ", u"moon "};
  doc.Clear();
  for (int i = 0; i < 60; ++i) {
    auto line = std::make_unique<LyricsLine>();
    const int32_t begin = 2000 + i * 3000;
    for (int w = 0; w < 4; ++w) line->fragments.push_back({0, begin + w * 700, begin + (w + 1) * 700, 0, kWords[w]});
    line->begin = begin;
    line->end = begin + 2800;
    doc.AppendLine(std::move(line));
  }
  doc.SetWordTimed(2);
}

using bench::DisplaySize;

// A display of one style and size over the song, drawing into a counting surface.
struct Scene {
  Scene(std::u16string_view style, const DisplaySize& size) : show(CreateLyricShow(style)) {
    FillSong(doc);
    show->SetRect({0, 0, size.w, size.h});
    show->SetDocument(&doc);
  }
  KzRect Refresh(int32_t position) {
    doc.SetPlayPosition(position);
    KzRect dirty;
    show->DrawLyrics(g, &dirty);
    return dirty;
  }
  CKzData doc;
  std::unique_ptr<CLyricShowObj> show;
  CountingGraphics g;
};

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Times the refresh at each tick after drawing the tick before it (untimed); with full, the full
// repaint of the same frame instead.
void RunTicks(benchmark::State& state, std::u16string_view style, DisplaySize size, const std::vector<int32_t>& ticks,
              bool full) {
  Scene scene(style, size);
  bench::TimeDisplayTicks(
      state, ticks,
      [&](int32_t p) {
        scene.Refresh(p - 10);
        scene.doc.SetPlayPosition(p);
      },
      [&](int32_t) {
        KzRect dirty;
        if (full) scene.show->Draw(scene.g);
        else scene.show->DrawLyrics(scene.g, &dirty);
      },
      WallSeconds);
}

// Every 10 ms tick of the song in turn, as the refresh timer draws it (ticks where nothing changed
// included); with full, a full repaint at every tick.
void RunSong(benchmark::State& state, std::u16string_view style, DisplaySize size, bool full) {
  Scene scene(style, size);
  int32_t p = 0;
  for (auto _ : state) {
    p = p >= 185000 ? 0 : p + 10;
    if (!full) {
      scene.Refresh(p);
      continue;
    }
    scene.doc.SetPlayPosition(p);
    scene.show->Draw(scene.g);
  }
  state.counters["glyphs/tick"] = benchmark::Counter(double(scene.g.glyphs) / double(state.iterations()));
}

std::vector<bench::Ratio> Register() {
  cz::bench::UseTemporaryHome();
  AppSettings().PutInt(keys::kDisplay, u"LyricsDisplayOpt", kDisplayKaraoke);
  std::vector<bench::Ratio> ratios;
  for (std::u16string_view style : LyricShowClassNames()) {
    for (const DisplaySize& size : bench::kDisplaySizes) {
      Scene scene(style, size);
      const bench::DisplayTicks ticks = bench::SortDisplayTicks(
          185000, [&](int32_t p) { return scene.Refresh(p); }, [&] { return scene.show->RowHeight(); });
      bench::RegisterDisplayTicks(
          "BM_Refresh/" + U8(style) + "/" + size.name, U8(style) + " " + size.name, ticks,
          [style, size](benchmark::State& state, const std::vector<int32_t>& positions, bool full) {
            RunTicks(state, style, size, positions, full);
          },
          ratios);
      const std::string song = "BM_Song/" + U8(style) + "/" + size.name;
      for (bool full : {false, true})
        benchmark::RegisterBenchmark((song + (full ? "/full" : "")).c_str(), RunSong, style, size, full)
            ->Unit(benchmark::kMicrosecond);
      ratios.push_back({U8(style) + " " + size.name + " song", song, song + "/full", "under 5 % of a core at 10 ms"});
    }
  }
  return ratios;
}

}  // namespace

int main(int argc, char** argv) {
  const auto ratios = Register();
  return cz::bench::RunWithRatios(argc, argv, ratios);
}
