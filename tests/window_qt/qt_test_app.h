// The QApplication of a Qt test program: made on first use and kept for the process.
#pragma once
#include <QApplication>
#include <cstdlib>

namespace cz::test {

// offscreen: force Qt's offscreen platform (pixel tests); else the display the environment names.
inline QApplication& QtTestApp(bool offscreen) {
  static QApplication* app = [&] {
    if (offscreen) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "cadenzo-test";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return *app;
}

}  // namespace cz::test
