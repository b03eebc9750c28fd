#include "base/sync.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace cz {

namespace {
// Set once this thread's list is destroyed: static destructors still lock mutexes at exit, after
// the main thread's thread_local objects are gone. A plain bool outlives them.
thread_local bool t_heldGone = false;
}  // namespace

// The mutexes this thread holds; released as abandoned when the thread ends.
struct HeldMutexes {
  std::vector<Mutex*> list;
  ~HeldMutexes() {
    t_heldGone = true;
    for (Mutex* m : list) m->Abandon();
  }
};
namespace {
thread_local HeldMutexes t_held;

template <class Pred>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, uint32_t timeoutMs, Pred pred) {
  if (timeoutMs == kInfinite) {
    cv.wait(lock, pred);
    return true;
  }
  return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), pred);
}
}  // namespace

Mutex::~Mutex() {
  if (t_heldGone) return;
  auto& l = t_held.list;
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

bool Mutex::Lock(uint32_t timeoutMs) {
  const auto self = std::this_thread::get_id();
  std::unique_lock lock(m_);
  if (owner_ == self) {
    ++depth_;
    return true;
  }
  if (!WaitFor(cv_, lock, timeoutMs, [&] { return depth_ == 0; })) return false;
  owner_ = self;
  depth_ = 1;
  if (!t_heldGone) t_held.list.push_back(this);
  return true;
}

void Mutex::Unlock() {
  std::unique_lock lock(m_);
  if (owner_ != std::this_thread::get_id() || depth_ == 0) return;
  if (--depth_ == 0) {
    owner_ = {};
    if (!t_heldGone) {
      auto& l = t_held.list;
      l.erase(std::remove(l.begin(), l.end(), this), l.end());
    }
    lock.unlock();
    cv_.notify_one();
  }
}

void Mutex::Abandon() {
  {
    std::lock_guard lock(m_);
    owner_ = {};
    depth_ = 0;
  }
  cv_.notify_one();
}

bool Event::Wait(uint32_t timeoutMs) {
  std::unique_lock lock(m_);
  if (!WaitFor(cv_, lock, timeoutMs, [&] { return signalled_; })) return false;
  if (!manual_) signalled_ = false;
  return true;
}

void Event::Set() {
  {
    std::lock_guard lock(m_);
    signalled_ = true;
  }
  if (manual_) cv_.notify_all();
  else cv_.notify_one();
}

void Event::Reset() {
  std::lock_guard lock(m_);
  signalled_ = false;
}

}  // namespace cz
