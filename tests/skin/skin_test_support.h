// What the skin window tests share: bitmaps named by their file (sizes read from the real files),
// a window that records what its controls tell it, and control timers on a clock the test turns.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "base/text.h"
#include "window/headless_window_system.h"
#include "window/recording_graphics.h"
#include "skin/picture_probe.h"
#include "skin/skin.h"
#include "test_support.h"

namespace cz::test {

class NamedPictureDecoder : public IBitmapDecoder {
 public:
  std::unique_ptr<IKzBitmap> Decode(const std::u16string& path, const std::u16string&) override {
    const auto size = ProbePicture(ReadFileBytes(U8(path)));
    if (!size) return nullptr;
    return std::make_unique<RecordingBitmap>(U8(FileNameOf(path)), size->width, size->height);
  }
};

class FakeTimers : public IControlTimers {
 public:
  void Start(uint32_t id, uint32_t periodMs) override { timers[id] = {periodMs, now + periodMs}; }
  void Stop(uint32_t id) override { timers.erase(id); }
  // Moves the clock on, firing each timer as it comes due (in time order).
  void Advance(uint32_t ms, CSkin& skin) {
    const uint64_t end = now + ms;
    for (;;) {
      uint32_t next = 0;
      uint64_t due = end + 1;
      for (const auto& [id, t] : timers)
        if (t.due < due) due = t.due, next = id;
      if (!next) break;
      now = due;
      timers[next].due = due + timers[next].period;
      skin.OnTimer(next);
    }
    now = end;
  }
  struct Timer {
    uint32_t period;
    uint64_t due;
  };
  std::map<uint32_t, Timer> timers;
  uint64_t now = 0;
};

class RecordingSkin : public CSkin {
 public:
  using CSkin::CSkin;
  void OnCommand(uint32_t id) override {
    commands.push_back(id);
    if (onCommand) onCommand(id);
  }
  void OnVScroll(ScrollNotifyCode code, int32_t position, IScrollBar* bar) override {
    scrolls.push_back({code, position});
  }
  void OnControlNotify(const INotifyObj& n, intptr_t) override { notices.push_back(U8(n.SenderClassName())); }
  std::vector<uint32_t> commands;
  std::vector<std::pair<int, int>> scrolls;
  std::vector<std::string> notices;
  std::function<void(uint32_t)> onCommand;
};

// A headless window system with one skinned window at (100, 100), 400 x 350.
class SkinWindowTest : public ::testing::Test {
 protected:
  SkinWindowTest() : resources(decoder), window(resources) {
    SetWindowSystem(&system);
    system.SetWorkArea({0, 0, 1280, 800});
    resources.SetFolder(2, U16(DataPath("skins/good")));
    window.SetIdTable(PlayerCommandIds());
    window.SetTimerService(&timers);
    WindowCreateParams p;
    p.rect = KzRect::FromSize(100, 100, 400, 350);
    window.Create(p);
  }
  ~SkinWindowTest() override {
    window.Destroy();
    SetWindowSystem(nullptr);
  }
  Result Load(const std::string& skin, const char16_t* name = u"Cadenzo") {
    return window.LoadSkin(U16(DataPath("skins/" + skin + "/cadenzo.xml")), name);
  }
  void Resize(int32_t w, int32_t h) { window.MoveWindow(KzRect::FromSize(100, 100, w, h)); }
  CUIObject* Control(uint32_t id) { return window.FindControl(id); }
  // What one control draws.
  static std::vector<std::string> Drawn(CUIObject& c) {
    RecordingGraphics g;
    c.Draw(g);
    return g.Calls();
  }
  void Click(int32_t x, int32_t y) {
    window.OnMouseMove(0, x, y);
    window.OnLButtonDown(kMkLButton, x, y);
    window.OnLButtonUp(0, x, y);
  }

  HeadlessWindowSystem system;
  NamedPictureDecoder decoder;
  CSkinResMgr resources;
  FakeTimers timers;
  RecordingSkin window;
};

}  // namespace cz::test
