// The default skin's windows shown by the Qt window system on a real X11 screen (Xvfb): the
// screen's pixels against reference pictures kept in tests/data/skins/reference (a small tolerance
// for the rasteriser), the light variant switched in at run time, and a click on a skin button
// reaching its command id. CADENZO_WRITE_REFERENCE=FOLDER writes the pictures instead.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "window/qt/qt_graphics.h"
#include "window/qt/qt_window_system.h"
#include "base/text.h"
#include "qt_test_app.h"
#include "skin/skin.h"
#include "skin/skin_folders.h"
#include "test_support.h"

// fontconfig keeps its caches until the process ends; not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace cz {
namespace {

// Counts paints so Show can wait for the window to redraw after a skin load, and records the
// command ids that clicks deliver without acting on them.
class PlayerWindow : public CSkin {
 public:
  using CSkin::CSkin;
  void OnPaint(IKzGraphicsBase& g) override {
    CSkin::OnPaint(g);
    ++paints;
  }
  void OnCommand(uint32_t id) override { commands.push_back(id); }
  int paints = 0;
  std::vector<uint32_t> commands;
};

// Runs a nested Qt event loop for ms milliseconds, so queued paint, input and timer events are
// handled while the test waits.
void Spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Checks cond, then runs events for 10 ms between checks; returns false once limitMs (20 s by
// default) has passed without cond holding.
bool WaitFor(const std::function<bool()>& cond, int limitMs = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Spin(10);
  }
  return true;
}

// The share of pixels whose channels differ by more than 40.
double DifferentShare(const QImage& a, const QImage& b) {
  // Pictures of different sizes count as wholly different, so a window of the wrong size always
  // fails the comparison.
  if (a.size() != b.size()) return 1.0;
  int64_t off = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 40 || std::abs(qGreen(p) - qGreen(q)) > 40 ||
          std::abs(qBlue(p) - qBlue(q)) > 40)
        ++off;
    }
  // For example, a 400×350 window has 140000 pixels; 2800 differing pixels give 0.02, which
  // ExpectLooksLike rejects because it needs strictly less.
  return double(off) / double(int64_t(a.width()) * a.height());
}

class SkinnedWindowGui : public ::testing::Test {
 protected:
  SkinnedWindowGui() {
    test::QtTestApp(false);
    system = std::make_unique<QtWindowSystem>();
    SetWindowSystem(system.get());
    // The screen's scale factor is read before the decoder is made, so skin bitmaps are decoded
    // for that scale; the window system is installed before any window is built.
    ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    decoder = std::make_unique<QtBitmapDecoder>(ratio);
    resources = std::make_unique<CSkinResMgr>(*decoder);
    window = std::make_unique<PlayerWindow>(*resources);
    window->SetIdTable(PlayerCommandIds());
    roots = SkinRoots();
  }
  ~SkinnedWindowGui() override {
    // The window is destroyed and events are run before the window system is unset, so the
    // destruction can still go through it.
    window.reset();
    Spin(50);
    SetWindowSystem(nullptr);
  }
  void Show(const char16_t* skin, const char16_t* name) {
    const auto found = FindSkin(roots, skin);
    ASSERT_TRUE(found) << U8(skin);
    SelectSkin(*resources, *found, roots);
    if (!window->IsCreated()) {
      WindowCreateParams p;
      p.className = u"Cadenzo";
      p.rect = KzRect::FromSize(100, 100, 400, 350);
      ASSERT_TRUE(window->Create(p));
    }
    // The paint count is taken before LoadSkin, so a paint triggered by the load itself is
    // counted; the extra 200 ms lets later paints settle before pixels are grabbed.
    const int before = window->paints;
    ASSERT_EQ(window->LoadSkin(found->file, name), kOk);
    window->OnActivate(false);
    ASSERT_TRUE(WaitFor([&] { return window->paints > before; }));
    Spin(200);
  }
  // What the player puts in the main window's texts, drawn at once.
  void FillTexts() {
    const std::pair<uint32_t, const char16_t*> texts[] = {{57, u"Cadenzo Demo - Cadenzo"},
                                                          {58, u"00:12"},
                                                          {59, u"80"},
                                                          {61, u"MP3 128 kbps 44100 Hz"},
                                                          {77, u"Licence: GPL 2"}};
    for (const auto& [id, text] : texts) {
      CUIObject* control = window->FindControl(id);
      // A missing id stops the test here rather than crashing on a null control.
      ASSERT_NE(control, nullptr) << id;
      control->SetText(text);
      window->RedrawControl(control);
    }
    Spin(200);
  }
  QImage Screen() {
    const KzRect r = window->GetWindowRect();
    // Grabs the screen area under the window and converts it to RGB32, the same format the
    // reference is converted to before comparing.
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, r.left, r.top, r.Width(), r.Height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  // Compares the window's pixels with the reference picture (or writes it when asked).
  void ExpectLooksLike(const std::string& reference) {
    const QImage shot = Screen();
    ASSERT_FALSE(shot.isNull());
    // With the variable set, the shot is saved under FOLDER/reference and no comparison is made.
    if (const char* out = std::getenv("CADENZO_WRITE_REFERENCE")) {
      shot.save(QString::fromStdString(std::string(out) + "/" + reference));
      return;
    }
    const QImage want(QString::fromStdString(test::DataPath("skins/reference/" + reference)));
    ASSERT_FALSE(want.isNull()) << reference;
    EXPECT_LT(DifferentShare(shot, want.convertToFormat(QImage::Format_RGB32)), 0.02) << reference;
  }

  std::unique_ptr<QtWindowSystem> system;
  double ratio = 1.0;
  std::unique_ptr<QtBitmapDecoder> decoder;
  std::unique_ptr<CSkinResMgr> resources;
  std::unique_ptr<PlayerWindow> window;
  std::vector<std::u16string> roots;
};

TEST_F(SkinnedWindowGui, TheDefaultSkinsWindowsLookAsDrawnAndSwitchAtRunTime) {
  // The reference pictures are of scale factor 1, so any other factor skips the test.
  if (ratio != 1.0) GTEST_SKIP() << "the reference pictures are of scale factor 1";
  Show(u"base", u"Cadenzo");
  FillTexts();
  ExpectLooksLike("base-main.png");
  // The first skin's picture is kept so that, after the switch, more than 30% of pixels must
  // differ.
  const QImage dark = Screen();
  Show(u"base-light", u"Cadenzo");
  FillTexts();
  ExpectLooksLike("base-light-main.png");
  EXPECT_GT(DifferentShare(dark, Screen()), 0.3);  // the switch really changed the picture
  Show(u"base", u"playlist");
  ExpectLooksLike("base-playlist.png");
}

TEST_F(SkinnedWindowGui, AClickOnASkinButtonSendsItsCommandId) {
  Show(u"base", u"Cadenzo");
  const CUIObject* stop = window->FindControl(18);
  ASSERT_NE(stop, nullptr);
  // The button's centre is computed in client coordinates and turned into screen coordinates; it
  // is multiplied by ratio because xdotool moves in device pixels.
  const KzPoint at = window->ClientToScreen(
      {(stop->Rect().left + stop->Rect().right) / 2, (stop->Rect().top + stop->Rect().bottom) / 2});
  const auto xdo = [&](const std::string& args) { return std::system(("xdotool " + args).c_str()); };
  // --sync makes xdotool wait until the pointer has arrived before returning.
  ASSERT_EQ(xdo("mousemove --sync " + std::to_string(int(at.x * ratio)) + " " + std::to_string(int(at.y * ratio))), 0);
  Spin(100);
  ASSERT_EQ(xdo("click 1"), 0);
  ASSERT_TRUE(WaitFor([&] { return !window->commands.empty(); }));
  // Exactly one command, the stop button's 18, must arrive.
  EXPECT_EQ(window->commands, std::vector<uint32_t>{18});
}

}  // namespace
}  // namespace cz
