// Threads owned by objects: whoever starts one stops and joins it before letting go.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/message_loop.h"
#include "base/sync.h"

namespace cz {

class CThread {
 public:
  using Procedure = int (*)(void* argument);

  CThread() = default;
  // Joins a thread still running: its owner should have told it to stop first.
  virtual ~CThread();
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  virtual bool Start(Procedure procedure, void* argument);
  bool Start(std::function<int()> body);
  // Waits without limit; returns at once when never started.
  virtual void Join();
  // True when the thread has ended within the time (it is then joined).
  bool WaitEnded(uint32_t timeoutMs);
  bool Started() const { return thread_.joinable() || ended_.load(); }
  int ExitCode() const { return exitCode_.load(); }

  // Windows-style priority numbers (-15..15), applied as a nice value where allowed.
  virtual int GetPriority() const { return priority_.load(); }
  virtual int SetPriority(int priority);

 private:
  std::thread thread_;
  std::shared_ptr<Event> done_;
  std::atomic<bool> ended_{false};
  std::atomic<int> exitCode_{0};
  std::atomic<int> priority_{0};
  std::atomic<int> tid_{0};
};

// A unit of work on its own thread; when Run returns, kWmWorkDone is posted to the window that
// waits for it. The destructor joins the thread.
class CWorkObjBase {
 public:
  CWorkObjBase() = default;
  virtual ~CWorkObjBase();
  virtual int Run() { return 0; }

  // Starts the work; false when the thread can't be created (nothing will be posted then).
  bool Start(WindowHandle notify);
  void Join() { thread_.Join(); }
  int Result() const { return thread_.ExitCode(); }
  // The text of Result(), made on the work thread (its last-error slot is not this thread's).
  const std::u16string& ResultDescription() const { return resultText_; }

 private:
  CThread thread_;
  std::u16string resultText_;
};

}  // namespace cz
