// Skin loading as the user meets it: the default skin's main window loaded cold (a fresh bitmap
// cache, so every picture is decoded) and laid out and composed once, and a switch between the
// default skin and its light variant at run time. Peer: reading the same skin file's XML alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "bench_main.h"
#include "window/qt/qt_graphics.h"
#include "base/text.h"
#include "skin/skin.h"
#include "skin/skin_folders.h"
#include "xml/simple_xml.h"

namespace {

using namespace cz;

struct Setup {
  // Built once for the process: the private home, then the offscreen platform, both before
  // QApplication is created, since Qt picks its platform at that point.
  Setup() {
    cz::bench::UseTemporaryHome();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps the argc and argv it is given for its whole lifetime, so they are static.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    roots = SkinRoots();
    base = FindSkin(roots, u"base").value();
    light = FindSkin(roots, u"base-light").value();
  }
  std::vector<std::u16string> roots;
  SkinLocation base, light;
};

// The setup, and with it the QApplication, is made by whichever benchmark runs first and lasts to
// the end of the process.
Setup& TheSetup() {
  static Setup s;
  return s;
}

void Compose(CSkin& window, IKzGraphicsBase& g) {
  // Draws every shown control into g in the order Controls() gives them.
  for (const auto& c : window.Controls())
    if (c->IsShown()) c->Draw(g);
}

void BM_LoadDefaultSkinCold(benchmark::State& state) {
  Setup& s = TheSetup();
  // The drawing surface is made once, outside the timed loop.
  auto buffer = QtMemGraphics::Create(400, 350, 1.0);
  for (auto _ : state) {
    // A new decoder and resource manager in each iteration keep the bitmap cache empty, so every
    // picture is decoded again.
    QtBitmapDecoder decoder;
    CSkinResMgr resources(decoder);
    // The skin is selected in the resource manager before the window loads it.
    SelectSkin(resources, s.base, s.roots);
    CSkin window(resources);
    window.SetIdTable(PlayerCommandIds());
    if (window.LoadSkin(s.base.file, u"Cadenzo") != kOk) state.SkipWithError("the default skin did not load");
    Compose(window, *buffer);
    // Records the decode count of one cold load.
    state.counters["decodes"] = double(resources.DecodeCount());
  }
}
BENCHMARK(BM_LoadDefaultSkinCold)->Unit(benchmark::kMillisecond);

void BM_SwitchSkin(benchmark::State& state) {
  Setup& s = TheSetup();
  // The resources and window live across iterations; the first load of the default skin happens
  // before the loop and is not timed.
  QtBitmapDecoder decoder;
  CSkinResMgr resources(decoder);
  CSkin window(resources);
  window.SetIdTable(PlayerCommandIds());
  SelectSkin(resources, s.base, s.roots);
  window.LoadSkin(s.base.file, u"Cadenzo");
  auto buffer = QtMemGraphics::Create(400, 350, 1.0);
  bool toLight = true;
  for (auto _ : state) {
    // Iterations alternate light, default, light, so each one is a real change of skin.
    const SkinLocation& next = toLight ? s.light : s.base;
    SelectSkin(resources, next, s.roots);
    if (window.LoadSkin(next.file, u"Cadenzo") != kOk) state.SkipWithError("a skin did not load");
    Compose(window, *buffer);
    toLight = !toLight;
  }
}
BENCHMARK(BM_SwitchSkin)->Unit(benchmark::kMillisecond);

void BM_ParseSkinXmlOnly(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) {
    // A fresh parser per iteration, reading the same file the default skin loads.
    CSimpleXML xml;
    benchmark::DoNotOptimize(xml.LoadFile(s.base.file));
  }
}
BENCHMARK(BM_ParseSkinXmlOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Both ratios divide by the XML-only read, so they show what loading, laying out and drawing add
  // to the parse.
  return cz::bench::RunWithRatios(
      argc, argv,
      {{"default skin, cold load with every bitmap decoded, laid out and composed vs reading its XML",
        "BM_LoadDefaultSkinCold", "BM_ParseSkinXmlOnly", "load under 100 ms"},
       {"switching between the default skin and its light variant vs reading the XML", "BM_SwitchSkin",
        "BM_ParseSkinXmlOnly", "switch under 150 ms"}});
}
