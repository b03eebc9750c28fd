// Painting a skinned window: the whole back buffer composed from skin bitmaps (a tiled background,
// a stretched bar, forty buttons, a line of text) and copied to the window's surface, at the
// default skin's 400x350 and at 1280x800. Peer: the copy alone, the least any paint costs. And a
// bitmap-cache hit, which must cost no decode (counted), against decoding the file again.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "bench_main.h"
#include "window/qt/qt_graphics.h"
#include "base/text.h"
#include "skin/skin_image.h"
#include "skin/skin_res_mgr.h"

namespace {

using namespace cz;

// Sets up once everything the paint benchmarks draw with: an offscreen Qt application, three
// solid-colour BMP files in a per-process temporary folder, the three skin images loaded from them
// through the resource manager, and a font.
struct Skin {
  Skin() : resources(decoder) {
    // The platform plugin is chosen when QApplication is constructed, so this must come first;
    // offscreen lets the benchmark run without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static because QApplication keeps argc and argv, which must stay valid for as long as the
    // application lives.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    // The process id in the name keeps two runs at the same time from sharing or deleting each
    // other's folder.
    folder = std::filesystem::temp_directory_path() / ("cadenzo-bench-skin-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    Save("bg.bmp", 64, 64, Qt::darkBlue);
    Save("bar.bmp", 16, 24, Qt::gray);
    Save("buttons.bmp", 200, 20, Qt::darkGreen);
    // Registered before the loads below, which pass only bare file names.
    resources.SetFolder(0, U16(folder.string()));
    bg.Load(resources, u"bg.bmp");
    bar.Load(resources, u"bar.bmp");
    buttons.Load(resources, u"buttons.bmp");
    // buttons.bmp is 200x20, so this gives ten 20x20 cells; Compose picks one with SetSource, e.g.
    // i = 13 takes the cell at x = 60.
    buttons.SetSize(20, 20);
    fonts.SetFontDesc(FontDesc{u"DejaVu Sans", 14, 400, 0, 0, kCharSetDefault});
  }
  ~Skin() { std::filesystem::remove_all(folder); }
  void Save(const char* file, int w, int h, Qt::GlobalColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    img.save(QString::fromStdString((folder / file).string()));
  }
  void Compose(QtGraphics& g, int w, int h) {
    bg.Tile(g, 0, 0, w, h);
    bar.Stretch(g, 0, 0, w, 24);
    for (int i = 0; i < 40; ++i) {
      buttons.SetSource((i % 10) * 20, 0);
      // Parsed as 10 + (((i % 10) * 24) % max(1, w - 30)); for w = 400 the modulus is 370, so the
      // ten columns fall at x = 10..226, and rows at y = 40, 64, 88, 112. The max keeps the
      // modulus at least 1 when w is 30 or less.
      buttons.Draw(g, 10 + (i % 10) * 24 % std::max(1, w - 30), 40 + (i / 10) * 24);
    }
    g.SetFontCollection(&fonts);
    g.SetTransparent(true);
    g.TextOut(10, h - 30, u"Cadenzo — 歌词 lyrics line");
  }
  std::filesystem::path folder;
  // Declared before resources because resources is built from decoder in the constructor's
  // initialiser list, and members are constructed in declaration order.
  QtBitmapDecoder decoder;
  CSkinResMgr resources;
  CSkinImage bg, bar, buttons;
  CFontCollection fonts;
};

// Built on first use by whichever benchmark runs first, and destroyed at exit, which removes the
// temporary folder.
Skin& TheSkin() {
  static Skin skin;
  return skin;
}

void BM_ComposeAndCopy(benchmark::State& state) {
  Skin& skin = TheSkin();
  const int w = int(state.range(0)), h = int(state.range(1));
  auto buffer = QtMemGraphics::Create(w, h, 1.0);
  auto window = QtMemGraphics::Create(w, h, 1.0);  // the window's surface
  for (auto _ : state) {
    skin.Compose(*buffer, w, h);
    window->CopyFrom(*buffer, 0, 0, w, h, 0, 0);
    // Keeps the copied pixels observable so the copy cannot be optimised away.
    benchmark::DoNotOptimize(window->Image().constBits());
  }
}
BENCHMARK(BM_ComposeAndCopy)->Args({400, 350})->Args({1280, 800})->Unit(benchmark::kMicrosecond);

// Copies a buffer nothing was drawn into, so only the copy is measured.
void BM_CopyOnly(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  auto buffer = QtMemGraphics::Create(w, h, 1.0);
  auto window = QtMemGraphics::Create(w, h, 1.0);
  for (auto _ : state) {
    window->CopyFrom(*buffer, 0, 0, w, h, 0, 0);
    benchmark::DoNotOptimize(window->Image().constBits());
  }
}
BENCHMARK(BM_CopyOnly)->Args({400, 350})->Args({1280, 800})->Unit(benchmark::kMicrosecond);

void BM_BitmapCacheHit(benchmark::State& state) {
  Skin& skin = TheSkin();
  // The skin's bg image already loaded bg.bmp, so any decode counted during the loop is a cache
  // miss.
  const uint64_t before = skin.resources.DecodeCount();
  for (auto _ : state) {
    const IKzBitmap* b = skin.resources.LoadBitmap(u"bg.bmp");
    benchmark::DoNotOptimize(b);
    skin.resources.FreeBitmap(b);
  }
  state.counters["decodes"] = double(skin.resources.DecodeCount() - before);
}
BENCHMARK(BM_BitmapCacheHit);

void BM_BitmapDecode(benchmark::State& state) {
  Skin& skin = TheSkin();
  const std::u16string path = U16((skin.folder / "bg.bmp").string());
  // Goes to the decoder directly, past the resource manager's cache, so every iteration decodes
  // the file.
  for (auto _ : state) benchmark::DoNotOptimize(skin.decoder.Decode(path, {}));
}
BENCHMARK(BM_BitmapDecode);

}  // namespace

int main(int argc, char** argv) {
  return cz::bench::RunWithRatios(
      argc, argv,
      {{"400x350 window: compose from skin bitmaps and copy vs the copy alone", "BM_ComposeAndCopy/400/350",
        "BM_CopyOnly/400/350", "well under a 60 Hz frame (16.7 ms)"},
       {"1280x800 window: compose from skin bitmaps and copy vs the copy alone", "BM_ComposeAndCopy/1280/800",
        "BM_CopyOnly/1280/800", "well under a 60 Hz frame (16.7 ms)"},
       {"bitmap cache hit vs decoding the 64x64 file (the hit counts 0 decodes)", "BM_BitmapCacheHit",
        "BM_BitmapDecode", "far below 1"}});
}
