/*
 * Runs a thread-safe message queue with per-window timers, where one mutex guards the queue, the
 * window table, the timers and the quit flag. Any thread may post or set a timer; it changes the
 * state under the lock, then wakes waiters through the condition variable and calls the wake hook.
 * Run, RunFor and DispatchPending each take items through DispatchOne, which releases the lock
 * while a handler runs. A handler may therefore post, set timers or remove windows without
 * deadlocking.
 */
#include "platform/message_loop.h"

#include <algorithm>

namespace cz {

// A function-local static, built on the first call and shared by every caller after that.
MessageLoop& MessageLoop::Main() {
  static MessageLoop loop;
  return loop;
}

// Handles count up from 1, so the first handle is never 0.
WindowHandle MessageLoop::AddWindow(MessageHandler handler) {
  std::lock_guard lock(m_);
  const WindowHandle h = nextHandle_++;
  windows_[h] = std::make_shared<MessageHandler>(std::move(handler));
  return h;
}

void MessageLoop::RemoveWindow(WindowHandle window) {
  std::lock_guard lock(m_);
  windows_.erase(window);
  // Queued messages and timers for the handle go too, so none of them reaches a handle that might
  // later be reused.
  std::erase_if(queue_, [&](const Message& m) { return m.window == window; });
  std::erase_if(timers_, [&](const auto& t) { return t.first.first == window; });
}

bool MessageLoop::Post(WindowHandle window, uint32_t id, uintptr_t wParam, intptr_t lParam, MessagePayload data) {
  std::function<void()> hook;
  {
    std::lock_guard lock(m_);
    if (!windows_.count(window)) return false;
    queue_.push_back(Message{window, id, wParam, lParam, std::move(data)});
    // The hook is copied under the lock and called after the lock is released, so a hook that
    // calls back into the loop does not block on the non-recursive mutex.
    hook = wakeHook_;
  }
  Wake(std::move(hook));
  return true;
}

void MessageLoop::PostTask(std::function<void()> task) {
  std::function<void()> hook;
  {
    std::lock_guard lock(m_);
    queue_.push_back(Message{0, 0, 0, 0, {}, std::move(task)});
    hook = wakeHook_;
  }
  Wake(std::move(hook));
}

bool MessageLoop::SetTimer(WindowHandle window, uint32_t timerId, uint32_t intervalMs) {
  std::function<void()> hook;
  {
    std::lock_guard lock(m_);
    if (!windows_.count(window)) return false;
    // A 0 ms interval becomes 1 ms. Setting an existing (window, id) pair again replaces it and
    // restarts its due time.
    intervalMs = std::max<uint32_t>(intervalMs, 1);
    timers_[{window, timerId}] = Timer{intervalMs, Clock::now() + std::chrono::milliseconds(intervalMs)};
    // A waiting loop compares this counter with the value it saw, so it wakes up and works out a
    // new deadline.
    ++timerVersion_;
    hook = wakeHook_;
  }
  Wake(std::move(hook));
  return true;
}

void MessageLoop::KillTimer(WindowHandle window, uint32_t timerId) {
  std::function<void()> hook;
  {
    std::lock_guard lock(m_);
    if (!timers_.erase({window, timerId})) return;
    ++timerVersion_;
    hook = wakeHook_;
  }
  Wake(std::move(hook));
}

void MessageLoop::Quit(int exitCode) {
  std::function<void()> hook;
  {
    std::lock_guard lock(m_);
    quit_ = true;
    exitCode_ = exitCode;
    hook = wakeHook_;
  }
  // All waiters are woken, so that every thread blocked in Run or RunFor sees quit_.
  Wake(std::move(hook), true);
}

void MessageLoop::Wake(std::function<void()> hook, bool all) {
  if (all) cv_.notify_all();
  else cv_.notify_one();
  if (hook) hook();
}

void MessageLoop::SetWakeHook(std::function<void()> hook) {
  std::lock_guard lock(m_);
  wakeHook_ = std::move(hook);
}

MessageLoop::Clock::time_point MessageLoop::NextDue() const {
  auto due = Clock::time_point::max();
  for (const auto& [key, t] : timers_) due = std::min(due, t.due);
  return due;
}

uint32_t MessageLoop::MsUntilNextTimer() {
  std::lock_guard lock(m_);
  const auto due = NextDue();
  if (due == Clock::time_point::max()) return kNoTimer;
  // Rounded up: a window system that waits this long finds the timer due, instead of waking early
  // and waiting 0 ms again and again until it is.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
  // A timer already overdue gives 0 rather than a negative count.
  return static_cast<uint32_t>(std::max<int64_t>(ms, 0));
}

void MessageLoop::Deliver(const Message& m) {
  if (m.task) {
    m.task();
    return;
  }
  // The handler is held by a shared_ptr copy, so it stays alive even if it removes its own window
  // while it runs. Tasks skip this lookup because they belong to no window.
  std::shared_ptr<MessageHandler> handler;
  {
    std::lock_guard lock(m_);
    auto it = windows_.find(m.window);
    if (it == windows_.end()) return;
    handler = it->second;
  }
  (*handler)(m);
}

// Takes one queued message, or else one expired timer, and delivers it without the lock held.
bool MessageLoop::DispatchOne(std::unique_lock<std::mutex>& lock) {
  Message m;
  if (!queue_.empty()) {
    m = std::move(queue_.front());
    queue_.pop_front();
  } else {
    const auto now = Clock::now();
    // The timers map is ordered by (window, id), so among several expired timers the lowest key
    // fires first, not the earliest due one.
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](const auto& t) { return t.second.due <= now; });
    if (it == timers_.end()) return false;
    Timer& t = it->second;
    // A late timer fires once and keeps its pace from now, like the platform's timers.
    t.due = std::max(t.due + std::chrono::milliseconds(t.intervalMs), now);
    m = Message{it->first.first, kWmTimer, it->first.second, 0, {}};
  }
  lock.unlock();
  Deliver(m);
  lock.lock();
  return true;
}

int MessageLoop::DispatchPending() {
  std::unique_lock lock(m_);
  int n = 0;
  // Bounded, so that a timer due at once or a handler that posts to itself can't starve the caller.
  for (size_t budget = queue_.size() + timers_.size() + 1; budget > 0 && !quit_ && DispatchOne(lock); --budget) ++n;
  return n;
}

bool MessageLoop::HasPosted() {
  std::lock_guard lock(m_);
  return !queue_.empty();
}

void MessageLoop::RunFor(uint32_t ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  std::unique_lock lock(m_);
  while (!quit_) {
    if (DispatchOne(lock)) continue;
    // An item that is ready is still delivered after the deadline; the loop only stops once
    // nothing is ready.
    if (Clock::now() >= end) break;
    WaitForWork(lock, std::min(end, NextDue()));
  }
}

void MessageLoop::WaitForWork(std::unique_lock<std::mutex>& lock, Clock::time_point until) {
  // The counter is read before waiting, so a timer set while the thread waits ends the wait early,
  // and spurious wakeups go back to waiting.
  const uint64_t version = timerVersion_;
  auto woken = [&] { return quit_ || !queue_.empty() || timerVersion_ != version; };
  if (until == Clock::time_point::max()) cv_.wait(lock, woken);
  else cv_.wait_until(lock, until, woken);
}

int MessageLoop::Run() {
  std::unique_lock lock(m_);
  while (!quit_) {
    if (DispatchOne(lock)) continue;
    WaitForWork(lock, NextDue());
  }
  // The flag is cleared so the loop can run again. A Quit seen only by RunFor leaves it set, so
  // the next Run returns at once.
  quit_ = false;
  return exitCode_;
}

}  // namespace cz
