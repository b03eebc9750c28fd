/*
 * Runs a callable on a std::thread owned by a CThread, which records the thread's id, priority,
 * exit code and end for other threads to read. CWorkObjBase runs its Run on such a thread and
 * posts kWmWorkDone to a window when Run returns.
 */
#include "runtime/thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "base/result.h"

namespace cz {

CThread::~CThread() { Join(); }

bool CThread::Start(Procedure procedure, void* argument) {
  return Start([procedure, argument] { return procedure(argument); });
}

bool CThread::Start(std::function<int()> body) {
  if (Started()) return false;
  auto done = std::make_shared<Event>(true, false);
  try {
    thread_ = std::thread([this, body = std::move(body), done] {
      // The id is stored first so that SetPriority called from outside can reach this thread; a
      // priority set before Start is applied here.
      tid_ = static_cast<int>(::syscall(SYS_gettid));
      if (const int p = priority_.load(); p != 0) SetPriority(p);
      exitCode_ = body();
      ended_ = true;
      done->Set();
    });
  } catch (const std::system_error&) {
    return false;
  }
  done_ = std::move(done);
  return true;
}

void CThread::Join() {
  // Joining is skipped on the thread itself, where std::thread::join would throw instead of
  // waiting.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool CThread::WaitEnded(uint32_t timeoutMs) {
  if (!thread_.joinable()) return true;
  if (!done_->Wait(timeoutMs)) return false;
  Join();
  return true;
}

int CThread::SetPriority(int priority) {
  const int old = priority_.exchange(priority);
  // Priority 2 becomes nice -2 and -15 becomes nice 15, clamped to ±19. Before the thread has an
  // id, only the stored value changes, and the thread body applies it.
  if (const int tid = tid_.load(); tid != 0) {
    // Best effort: raising a priority needs rights the program usually lacks.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), std::clamp(-priority, -19, 19));
  }
  return old;
}

CWorkObjBase::~CWorkObjBase() { thread_.Join(); }

bool CWorkObjBase::Start(WindowHandle notify) {
  return thread_.Start([this, notify] {
    const int result = Run();
    if (result != 0) resultText_ = ResultText(result);
    MessageLoop::Main().Post(notify, kWmWorkDone);
    return result;
  });
}

}  // namespace cz
