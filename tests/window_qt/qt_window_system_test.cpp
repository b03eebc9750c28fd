// The Qt window system's pieces that need no real display: skin cursors with their hot spots,
// key codes and modifiers, and the bridge through which Qt's loop pumps the program's message loop.
#include "window/qt/qt_window_system.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QDropEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "base/text.h"
#include "window/cursor_file.h"
#include "qt_test_app.h"
#include "test_support.h"

namespace cz {
namespace {

void Spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

TEST(QtWindowSystem, SkinCursorKeepsItsHotSpotAndPixels) {
  test::QtTestApp(true);
  // A 32-bit 4x2 cursor, hot spot (3, 1), written byte by byte: left half opaque red.
  std::string dib;
  auto put32 = [&](std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
  auto put16 = [&](std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
  put32(dib, 40), put32(dib, 4), put32(dib, 4), put16(dib, 1), put16(dib, 32);
  for (int i = 0; i < 6; ++i) put32(dib, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) put32(dib, x < 2 ? 0xFFFF0000u : 0);
  dib += std::string(8, '\0');  // the AND mask
  std::string file;
  put16(file, 0), put16(file, 2), put16(file, 1);
  file += std::string("\x04\x02\0\0", 4);
  put16(file, 3), put16(file, 1), put32(file, uint32_t(dib.size())), put32(file, 22);
  test::TempDir dir;
  test::WriteFileBytes(dir.File("c.cur"), file + dib);
  CCursor cursor;
  ASSERT_TRUE(cursor.LoadFile(U16(dir.File("c.cur"))));
  const QCursor q = ToQCursor(cursor);
  EXPECT_EQ(q.hotSpot(), QPoint(3, 1));
  const QImage image = q.pixmap().toImage();
  ASSERT_EQ(image.size(), QSize(4, 2));
  EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(qAlpha(image.pixel(3, 1)), 0);
  // A refused file leaves the cursor as it was; standard shapes map to Qt's.
  test::WriteFileBytes(dir.File("bad.cur"), file.substr(0, 10));
  EXPECT_FALSE(cursor.LoadFile(U16(dir.File("bad.cur"))));
  EXPECT_EQ(ToQCursor(cursor).hotSpot(), QPoint(3, 1));
  CCursor sizing;
  sizing.LoadStandard(StandardCursor::SizeNwse);
  EXPECT_EQ(ToQCursor(sizing).shape(), Qt::SizeFDiagCursor);
}

TEST(QtWindowSystem, VirtualKeyCodes) {
  const std::pair<int, uint32_t> keys[] = {
      {Qt::Key_A, 'A'},        {Qt::Key_7, '7'},        {Qt::Key_Tab, kVkTab},      {Qt::Key_Backtab, kVkTab},
      {Qt::Key_Left, kVkLeft}, {Qt::Key_F5, kVkF1 + 4}, {Qt::Key_Enter, kVkReturn}, {Qt::Key_Escape, kVkEscape},
      {Qt::Key_Plus, kVkAdd},  {Qt::Key_Eacute, 0}};
  for (const auto& [qt, vk] : keys) EXPECT_EQ(VirtualKeyOf(qt), vk) << qt;
}

// Creates the window on Qt's window system (offscreen) and finds its widget by the title.
QWidget* CreateOnQt(CBaseWnd& window, std::u16string_view title) {
  test::QtTestApp(true);
  static QtWindowSystem* system = new QtWindowSystem();
  SetWindowSystem(system);
  WindowCreateParams params;
  params.title = std::u16string(title);
  if (!window.Create(params)) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == QString::fromUtf16(title.data(), qsizetype(title.size()))) return w;
  return nullptr;
}

// A key reaches the window with the modifiers held and its repeat and release bits.
TEST(QtWindowSystem, KeyEventsCarryTheModifiers) {
  struct KeyWindow final : CBaseWnd {
    void OnKeyDown(uint32_t key, uint32_t flags) override { seen.push_back({key, flags}); }
    void OnKeyUp(uint32_t key, uint32_t flags) override { seen.push_back({key, flags}); }
    std::vector<std::pair<uint32_t, uint32_t>> seen;
  } window;
  QWidget* widget = CreateOnQt(window, u"keys");
  ASSERT_NE(widget, nullptr);

  struct Case {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers mods;
    bool repeat;
    uint32_t vk, flags;
  };
  const Case cases[] = {
      {QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, false, 'S', kMkControl},
      {QEvent::KeyPress, Qt::Key_F4, Qt::ControlModifier | Qt::ShiftModifier, false, kVkF1 + 3, kMkControl | kMkShift},
      {QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier, true, kVkLeft, kMkAlt | kKeyRepeat},
      {QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, false, 'A', 0},
      {QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier, false, 'S', kMkControl | kKeyUp},
  };
  for (const Case& c : cases) {
    window.seen.clear();
    QKeyEvent event(c.type, c.key, c.mods, QString(), c.repeat);
    QApplication::sendEvent(widget, &event);
    ASSERT_EQ(window.seen.size(), 1u) << c.key;
    EXPECT_EQ(window.seen[0].first, c.vk);
    EXPECT_EQ(window.seen[0].second, c.flags) << c.key;
  }
  EXPECT_EQ(ModifierFlagsOf((Qt::MetaModifier | Qt::KeypadModifier).toInt()), 0u);
  window.Destroy();
  SetWindowSystem(nullptr);
}

// Files and folders dragged from a file manager arrive as local paths; links to elsewhere are not
// offered to the window, and data with nothing local is refused at the door.
TEST(QtWindowSystem, DroppedLocalFilesReachTheWindow) {
  struct DropWindow final : CBaseWnd {
    void OnDropFiles(const std::vector<std::u16string>& paths, int32_t x, int32_t y) override {
      seen = paths;
      at = {x, y};
      ++drops;
    }
    std::vector<std::u16string> seen;
    KzPoint at;
    int drops = 0;
  } window;
  QWidget* widget = CreateOnQt(window, u"drops");
  ASSERT_NE(widget, nullptr);

  test::TempDir dir;
  const std::string song = dir.File("Grüße an dich #1.mp3"), folder = dir.File("album");
  test::WriteFileBytes(song, "");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // What a drop of these URLs carries, and whether the window is offered it.
  auto drop = [&](const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(30, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDropEvent event(QPointF(30, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    return enter.isAccepted();
  };
  EXPECT_TRUE(drop({QUrl::fromLocalFile(QString::fromStdString(song)), QUrl("http://example.com/song.mp3"),
                    QUrl::fromLocalFile(QString::fromStdString(folder))}));
  EXPECT_EQ(window.drops, 1);
  EXPECT_EQ(window.seen, (std::vector<std::u16string>{U16(song), U16(folder)}));
  EXPECT_EQ(window.at, (KzPoint{30, 40}));
  EXPECT_FALSE(drop({QUrl("https://example.com/list.m3u")}));
  EXPECT_EQ(window.drops, 1);
  window.Destroy();
  SetWindowSystem(nullptr);
}

TEST(QtLoopBridge, PostsFromAnyThreadAndTimersSetInHandlersRunInQtsLoop) {
  test::QtTestApp(true);
  MessageLoop loop;
  QtLoopBridge bridge(loop);
  std::vector<uint32_t> seen;
  WindowHandle w = 0;
  w = loop.AddWindow([&](const Message& m) {
    seen.push_back(m.id == kWmTimer ? uint32_t(1000 + m.wParam) : m.id);
    if (m.id == kWmUser) loop.SetTimer(w, 5, 10);  // set from a handler
    if (m.id == kWmTimer) loop.KillTimer(w, 5);
  });
  std::thread([&] { loop.Post(w, kWmUser); }).join();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (seen.size() < 2 && std::chrono::steady_clock::now() < end) Spin(10);
  EXPECT_EQ(seen, (std::vector<uint32_t>{kWmUser, 1005}));
  loop.RemoveWindow(w);
}

}  // namespace
}  // namespace cz
