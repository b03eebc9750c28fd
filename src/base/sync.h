// Locks and events with time-outs on the steady clock.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace cz {

constexpr uint32_t kInfinite = 0xFFFFFFFF;

// Recursive mutex. A mutex whose owner thread ended while holding it is "abandoned": the next
// Lock obtains it and reports success.
class Mutex {
 public:
  Mutex() = default;
  virtual ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  bool Lock(uint32_t timeoutMs = kInfinite);
  void Unlock();
  // For std::lock_guard / std::unique_lock.
  void lock() { Lock(); }
  void unlock() { Unlock(); }

 private:
  friend struct HeldMutexes;
  void Abandon();

  std::mutex m_;
  std::condition_variable cv_;
  std::thread::id owner_;
  uint32_t depth_ = 0;
};

class Event {
 public:
  Event(bool manualReset, bool initiallySignalled) : manual_(manualReset), signalled_(initiallySignalled) {}
  virtual ~Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  bool Wait(uint32_t timeoutMs = kInfinite);  // true when signalled, false on time-out
  void Set();
  void Reset();

 private:
  std::mutex m_;
  std::condition_variable cv_;
  const bool manual_;
  bool signalled_;
};

}  // namespace cz
