// The ui tests' Qt loop: a QCoreApplication kept for the process, and running the loop until a
// condition holds while other threads (later starts, bus tools) do their part.
#pragma once
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>

namespace cz::test {

inline QCoreApplication& CoreApp() {
  static int argc = 1;
  static char name[] = "cadenzo-test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  return *app;
}

// False when cond did not hold within a limit generous for a loaded machine.
inline bool SpinUntil(const std::function<bool()>& cond) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

}  // namespace cz::test
