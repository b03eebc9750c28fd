// The sleep of a sink that waits on the clock: Interrupt ends it early, so that the device's
// thread gets to a reset, pause or close at once.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace cz::engine {

class SinkSleep {
 public:
  // Returns early when interrupted since the last sleep ended.
  void Sleep(uint64_t ms) {
    std::unique_lock lk(m_);
    cv_.wait_for(lk, std::chrono::milliseconds(ms), [this] { return interrupted_; });
    interrupted_ = false;
  }
  // Any thread.
  void Interrupt() {
    {
      std::lock_guard lk(m_);
      interrupted_ = true;
    }
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool interrupted_ = false;
};

}  // namespace cz::engine
