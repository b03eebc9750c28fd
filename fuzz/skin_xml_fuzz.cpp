// Skins come from anywhere: any skin file must load or be refused without undefined behaviour, and
// every window it describes must build, lay out at several sizes (formulas included), draw and take
// input. Bitmaps named "a.bmp" exist; every other name is missing.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "base/text.h"
#include "window/recording_graphics.h"
#include "runtime/log.h"
#include "skin/skin.h"

using namespace cz;

namespace {

// Every bitmap decodes to the same 64×48 recording bitmap whatever name is asked for, so no real
// image bytes are needed.
class AnyDecoder : public IBitmapDecoder {
 public:
  std::unique_ptr<IKzBitmap> Decode(const std::u16string&, const std::u16string&) override {
    return std::make_unique<RecordingBitmap>("a", 64, 48);
  }
};

// Timer requests are accepted and dropped, so no control's timer ever fires here.
class NoTimers : public IControlTimers {
 public:
  void Start(uint32_t, uint32_t) override {}
  void Stop(uint32_t) override {}
};

// A per-process temporary folder holding a one-byte a.bmp, returned with a trailing slash so file
// names can be appended to it.
std::u16string Folder() {
  const auto dir = std::filesystem::temp_directory_path() / ("cadenzo-fuzz-skin-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "a.bmp") << "a";
  return U16(dir.string() + "/");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The log is started once per process, before any skin is read.
  static const bool quiet = (CLog::Instance().Start(nullptr), true);
  (void)quiet;
  static const std::u16string folder = Folder();
  static AnyDecoder decoder;
  static NoTimers timers;
  SkinDescription skin;
  // A refused skin ends the input quietly; only accepted descriptions go on to build windows.
  if (ParseSkinDescription(std::string_view(reinterpret_cast<const char*>(data), size), skin) != kOk) return 0;
  CSkinResMgr resources(decoder);
  for (const auto& w : skin.windows) {
    CSkin window(resources);
    window.SetIdTable(PlayerCommandIds());
    window.SetTimerService(&timers);
    std::vector<SkinProblem> problems;
    window.SetProblemSink(&problems);
    // Every window an accepted description names must load, or the run aborts.
    if (window.LoadDescription(skin, folder, folder + u"cadenzo.xml", w.name) != kOk) std::abort();
    // Besides a usual size, a 1×1 and a 4000×3000 layout test the formulas at their extremes.
    for (const auto& [width, height] : {std::pair{400, 350}, {1, 1}, {4000, 3000}}) {
      window.SetSkinSize(width, height);
      RecordingGraphics g;
      for (const auto& c : window.Controls())
        if (c->IsShown()) c->Draw(g);
    }
    // These points are used after the last layout, at 4000×3000, so the last one still lies inside
    // the window.
    const std::pair<int32_t, int32_t> points[] = {{10, 10}, {200, 300}, {3990, 2990}};
    for (const auto& [x, y] : points) {
      window.OnMouseMove(0, x, y);
      window.OnLButtonDown(kMkLButton, x, y);
      // A press, a drag of (+7, -5) and a release make one complete drag before the wheel turns.
      window.OnMouseMove(kMkLButton, x + 7, y - 5);
      window.OnLButtonUp(0, x + 7, y - 5);
      window.OnMouseWheel(-120, 0, x, y);
    }
    window.OnKeyDown(kVkTab, 0);
    // Positions given as formulas of the window's size are laid out for a control added after
    // loading.
    window.CreateDynControl(u"Text", u"", 0, u"1", u"2", u"w-3", u"h/2");
    window.CreateControlFromDef(u"Button", 0, u"", u"", u"", u"");
  }
  return 0;
}
