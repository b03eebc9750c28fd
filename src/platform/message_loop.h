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
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace cz {

using WindowHandle = uint32_t;  // 0 is no window

// Every message id the program uses, in one enum so that no two share a value. The program and its
// windows talk through typed events (base/signal.h) and closures (PostTask); numbers are left for the
// window system's own messages, the end of a work object and the terminal's keys.
enum MessageId : uint32_t {
  kWmQuit = 0x0012,
  kWmCommand = 0x0111,
  kWmTimer = 0x0113,  // wParam: the timer's id
  kWmUser = 0x0400,
  kWmWorkDone,     // runtime/thread.h: a work object ended
  kWmWindowUser,   // CBaseWnd's own user message
  kWmTerminalKey,  // the terminal player's key; wParam: the key
};

// A copy owned by a message, for payloads such as titles. It remembers the type it was made from, so
// that reading it as another type finds nothing instead of reinterpreting the bytes.
class MessagePayload {
 public:
  MessagePayload() = default;
  template <class T>
  MessagePayload(std::shared_ptr<T> value)  // NOLINT: implicit, so posting a shared_ptr reads naturally
      : value_(std::move(value)), type_(value_ ? &typeid(std::remove_cv_t<T>) : nullptr) {}

  template <class T>
  const T* As() const {
    return type_ && *type_ == typeid(T) ? static_cast<const T*>(value_.get()) : nullptr;
  }
  explicit operator bool() const { return value_ != nullptr; }

 private:
  std::shared_ptr<const void> value_;
  const std::type_info* type_ = nullptr;
};

struct Message {
  WindowHandle window = 0;
  uint32_t id = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  MessagePayload data;
  std::function<void()> task;  // a posted closure (PostTask), for no window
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
  bool Post(WindowHandle window, uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0, MessagePayload data = {});
  // Any thread: task runs on the loop's thread, in order with the messages.
  void PostTask(std::function<void()> task);
  bool SetTimer(WindowHandle window, uint32_t timerId, uint32_t intervalMs);
  void KillTimer(WindowHandle window, uint32_t timerId);

  // Runs until Quit; returns its exit code.
  int Run();
  void Quit(int exitCode);
  // Delivers what is due now (queued messages, then expired timers); returns how many.
  int DispatchPending();
  // Whether posted messages wait (DispatchPending leaves those posted beyond its budget).
  bool HasPosted();
  // Runs for at most ms (or until Quit); for tests and short waits.
  void RunFor(uint32_t ms);
  // Milliseconds until the next timer is due, rounded up; kNoTimer when none.
  static constexpr uint32_t kNoTimer = 0xFFFFFFFF;
  uint32_t MsUntilNextTimer();
  // Called after each Post, SetTimer, KillTimer and Quit, on the thread that made it, so a window
  // system driving this loop learns of new work (a timer set by one of its own handlers included).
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
  // After a change made under the lock: wakes a waiting Run and calls the wake hook.
  void Wake(std::function<void()> hook, bool all = false);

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

// Closures one owner posts to a loop from any thread, dropped instead of run once the owner is gone.
// The owner lives on the loop's thread and stops whatever posts through it before it goes.
class LoopTasks {
 public:
  explicit LoopTasks(MessageLoop& loop) : loop_(&loop) {}
  LoopTasks(const LoopTasks&) = delete;
  LoopTasks& operator=(const LoopTasks&) = delete;

  void Post(std::function<void()> task) const {
    loop_->PostTask([alive = std::weak_ptr<const char>(alive_), task = std::move(task)] {
      if (alive.lock()) task();
    });
  }

 private:
  MessageLoop* loop_;
  std::shared_ptr<const char> alive_ = std::make_shared<const char>();
};

// The payload of a message posted with data of type T; null when it has none or another type.
template <class T>
const T* MessageData(const Message& m) {
  return m.data.As<T>();
}

}  // namespace cz
