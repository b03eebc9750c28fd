// The main window's Qt dialogs on the offscreen platform, driven through their widgets as a user
// would fill them in.
#include "ui/qt_main_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>
#include <QTimer>
#include <functional>
#include <string>

#include "../window_qt/qt_test_app.h"
#include "window/window.h"

// fontconfig keeps its caches until the process ends; not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace cz {
namespace {

// Runs act on the modal dialog once it shows (the dialog's own loop runs it), and reports whether
// there was one.
void WhenModal(std::function<void(QWidget&)> act, bool* seen) {
  // The zero-delay timer only fires once an event loop runs. Because the call that shows the
  // dialog blocks in the dialog's own loop, the lambda runs while that dialog is up. The act is
  // moved into the timer's lambda, and seen must outlive the blocking call that follows.
  QTimer::singleShot(0, [act = std::move(act), seen] {
    // If the call returned without ever showing a dialog, there is no modal widget. Then seen
    // stays false, act is skipped and the test's ASSERT_TRUE(seen) fails.
    QWidget* modal = QApplication::activeModalWidget();
    *seen = modal != nullptr;
    if (modal) act(*modal);
  });
}

// One row per user scenario: the values passed in, what the user does to the check box and spin
// box, and whether they confirm. It also holds what should come back.
struct SleepCase {
  const char* name;
  bool enabled;
  int32_t minutes;
  std::function<void(QCheckBox&, QSpinBox&)> user;
  bool accept;
  // result is EditSleepTimer's return value; enabledAfter and minutesAfter are the caller's
  // variables after the call.
  bool result, enabledAfter;
  // shown is the spin box's value when the dialog opens, before the user acts. The incoming
  // minutes arrive already clamped to the box's range, so 0 shows as 1 and 5000 as 1000.
  int32_t minutesAfter, shown;
};

TEST(QtMainDialogs, SleepTimerAnswersTheFieldsWithinRange) {
  test::QtTestApp(true);
  // In the "too few" row nothing is touched and the dialog is accepted, so the clamped 1 is what
  // comes back. In "cancelled" the user's changes to true and 5 are thrown away, leaving false and
  // 30.
  const SleepCase cases[] = {
      {"turned on with a new time", false, 30, [](QCheckBox& c, QSpinBox& m) { c.setChecked(true), m.setValue(45); },
       true, true, true, 45, 30},
      {"too few minutes come back as 1", true, 0, [](QCheckBox&, QSpinBox&) {}, true, true, true, 1, 1},
      {"too many come back as 1000", true, 5000, [](QCheckBox&, QSpinBox&) {}, true, true, true, 1000, 1000},
      {"turned off", true, 30, [](QCheckBox& c, QSpinBox&) { c.setChecked(false); }, true, true, false, 30, 30},
      {"cancelled", false, 30, [](QCheckBox& c, QSpinBox& m) { c.setChecked(true), m.setValue(5); }, false, false,
       false, 30, 30},
  };
  QtMainDialogs dialogs;
  // One dialogs object serves every case, so each call must start from the values passed in rather
  // than from the previous case's.
  for (const SleepCase& c : cases) {
    bool seen = false;
    // -1 marks that the modal callback never read the spin box.
    int32_t shown = -1;
    bool fieldFollowsBox = false;
    // Queued before the blocking EditSleepTimer call below, so it runs inside that call's dialog
    // loop.
    WhenModal(
        [&](QWidget& modal) {
          // The widgets are found by their object names, so renaming them in the dialog breaks
          // these lookups.
          auto* box = modal.findChild<QCheckBox*>("enable");
          auto* minutes = modal.findChild<QSpinBox*>("minutes");
          ASSERT_TRUE(box && minutes);
          shown = minutes->value();
          c.user(*box, *minutes);
          // The minutes field must be enabled exactly when the box is checked, judged after the
          // user's change. In "turned off", unchecking must disable it.
          fieldFollowsBox = minutes->isEnabled() == box->isChecked();
          // Accept makes EditSleepTimer return true and write the fields back; reject returns
          // false and leaves both arguments as they were passed.
          if (c.accept) static_cast<QDialog&>(modal).accept();
          else static_cast<QDialog&>(modal).reject();
        },
        &seen);
    // Copies, because EditSleepTimer takes both by reference and writes them on accept.
    bool enabled = c.enabled;
    int32_t minutes = c.minutes;
    EXPECT_EQ(dialogs.EditSleepTimer(nullptr, enabled, minutes), c.result) << c.name;
    ASSERT_TRUE(seen) << c.name;
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_TRUE(fieldFollowsBox) << c.name;
    EXPECT_EQ(enabled, c.enabledAfter) << c.name;
    EXPECT_EQ(minutes, c.minutesAfter) << c.name;
  }
}

TEST(QtMainDialogs, TextsGoThroughTheTranslator) {
  test::QtTestApp(true);
  QtMainDialogs dialogs;
  // Wrapping every text in brackets shows which strings passed through the translator: "Sleep
  // Timer" must come out as "[Sleep Timer]".
  dialogs.SetTranslator([](std::u16string_view text) { return u"[" + std::u16string(text) + u"]"; });
  bool seen = false;
  QString title, box;
  WhenModal(
      [&](QWidget& modal) {
        title = modal.windowTitle();
        box = modal.findChild<QCheckBox*>("enable")->text();
        static_cast<QDialog&>(modal).reject();
      },
      &seen);
  bool enabled = false;
  int32_t minutes = 30;
  // The return value is not checked here; rejecting only ends the dialog so its texts can be
  // compared.
  dialogs.EditSleepTimer(nullptr, enabled, minutes);
  ASSERT_TRUE(seen);
  EXPECT_EQ(title, "[Sleep Timer]");
  EXPECT_EQ(box, "[Enable sleep timer]");
}

TEST(QtMainDialogs, AboutNamesTheVersionAndTheLicence) {
  test::QtTestApp(true);
  QtMainDialogs dialogs;
  bool seen = false;
  QString text;
  WhenModal(
      [&](QWidget& modal) {
        // qobject_cast gives null when the modal widget is not a QMessageBox, and the test stops
        // there.
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        box->accept();
      },
      &seen);
  dialogs.ShowAbout(nullptr, u"1.2.3");
  ASSERT_TRUE(seen);
  // The version is placed right after the program's name at the very start of the text.
  EXPECT_TRUE(text.startsWith("Cadenzo 1.2.3")) << text.toStdString();
  EXPECT_TRUE(text.contains("GPL-2.0-or-later")) << text.toStdString();
  EXPECT_TRUE(text.contains("lyrics-aware music player")) << text.toStdString();
}

TEST(QtMainDialogs, LyricsSearchGoesToTheDialogThePlugGives) {
  // There is no QtTestApp call here: with no plug the request is only logged, and with one the
  // plug alone is called.
  QtMainDialogs dialogs;
  LyricsSearchRequest song{u"/music/a.mp3", u"Artist - Title", u"Artist", u"Title"};
  dialogs.OpenLyricsSearch(nullptr, song);  // nothing plugged in yet: only logged
  std::vector<std::u16string> opened;
  CBaseWnd window;
  CBaseWnd* from = &window;
  CBaseWnd* seenOwner = nullptr;
  // The plug gets the owner window and the request; recording both lets the test see they arrive
  // unchanged.
  dialogs.SetLyricsSearch([&](CBaseWnd* owner, const LyricsSearchRequest& s) {
    seenOwner = owner;
    opened.push_back(s.songPath + u"|" + s.artist + u"|" + s.title);
  });
  dialogs.OpenLyricsSearch(from, song);
  EXPECT_EQ(seenOwner, from);
  // There is only one entry: the call made before anything was plugged in reached nothing later.
  EXPECT_EQ(opened, (std::vector<std::u16string>{u"/music/a.mp3|Artist|Title"}));
}

}  // namespace
}  // namespace cz
