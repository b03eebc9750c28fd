// The user-interface thread's message loop: messages posted to window handles from any thread, and
// timers. It needs no display, so the terminal player runs on it; a window system drives it
// through DispatchPending / MsUntilNextTimer and the wake hook.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace cz {

using WindowHandle = uint32_t;  // 0 is no window

constexpr uint32_t kWmQuit = 0x0012;
constexpr uint32_t kWmTimer = 0x0113;  // wParam: the timer's id
constexpr uint32_t kWmUser = 0x0400;

struct Message {
  WindowHandle window = 0;
  uint32_t id = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  std::shared_ptr<const void> data;  // a copy owned by the message, for payloads such as titles
};

using MessageHandler = std::function<void(const Message&)>;

class MessageLoop {
 public:
  MessageLoop() = default;
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;

  // The loop of the user-interface thread.
  static MessageLoop& Main();

  WindowHandle AddWindow(MessageHandler handler);
  // Forgets the window, its timers and the messages still queued for it.
  void RemoveWindow(WindowHandle window);

  // Any thread. False (and nothing queued) when the window is gone.
  bool Post(WindowHandle window, uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0,
            std::shared_ptr<const void> data = {});
  bool SetTimer(WindowHandle window, uint32_t timerId, uint32_t intervalMs);
  void KillTimer(WindowHandle window, uint32_t timerId);

  // Runs until Quit; returns its exit code.
  int Run();
  void Quit(int exitCode);
  // Delivers what is due now (queued messages, then expired timers); returns how many.
  int DispatchPending();
  // Runs for at most ms (or until Quit); for tests and short waits.
  void RunFor(uint32_t ms);
  // Milliseconds until the next timer is due; kNoTimer when none.
  static constexpr uint32_t kNoTimer = 0xFFFFFFFF;
  uint32_t MsUntilNextTimer();
  // Called from the posting thread after each Post, so a window system can wake its own loop.
  void SetWakeHook(std::function<void()> hook);

 private:
  using Clock = std::chrono::steady_clock;
  struct Timer {
    uint32_t intervalMs;
    Clock::time_point due;
  };
  bool DispatchOne(std::unique_lock<std::mutex>& lock);
  void Deliver(const Message& m);
  Clock::time_point NextDue() const;  // needs the lock
  void WaitForWork(std::unique_lock<std::mutex>& lock, Clock::time_point until);

  std::mutex m_;
  std::condition_variable cv_;
  std::deque<Message> queue_;
  std::unordered_map<WindowHandle, std::shared_ptr<MessageHandler>> windows_;
  std::map<std::pair<WindowHandle, uint32_t>, Timer> timers_;
  WindowHandle nextHandle_ = 1;
  uint64_t timerVersion_ = 0;  // wakes a waiting loop when a timer is set
  bool quit_ = false;
  int exitCode_ = 0;
  std::function<void()> wakeHook_;
};

// The payload of a message posted with data of type T.
template <class T>
const T* MessageData(const Message& m) {
  return static_cast<const T*>(m.data.get());
}

}  // namespace cz
