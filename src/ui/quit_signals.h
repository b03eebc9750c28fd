// SIGTERM and SIGINT end the run the way the window's close does: the handler only writes a byte
// to a pipe, and Qt's loop, watching the other end, calls the quit on the user-interface thread.
#pragma once
#include <functional>
#include <memory>

namespace cz {

class QuitSignals {
 public:
  // Needs a QCoreApplication for its life. quit runs once, however many signals come.
  explicit QuitSignals(std::function<void()> quit);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cz
