/*
 * Runs the HTTP server's jobs on a fixed set of worker threads fed from a bounded deque. enqueue
 * blocks on room_ while the deque is full; Work waits on ready_, pops a job and signals room_.
 * shutdown sets stopping_, wakes both sides and joins the threads. Workers finish any queued jobs
 * before they exit.
 */
#include "lyricsd/bounded_task_queue.h"

namespace cz {

// Zero threads or a zero queue size are each raised to one.
BoundedTaskQueue::BoundedTaskQueue(size_t threads, size_t queued) : maxQueued_(queued ? queued : 1) {
  for (size_t i = 0; i < (threads ? threads : 1); ++i) threads_.emplace_back([this] { Work(); });
}

BoundedTaskQueue::~BoundedTaskQueue() { shutdown(); }

void BoundedTaskQueue::enqueue(std::function<void()> fn) {
  std::unique_lock lock(m_);
  // The accepting thread blocks here while the queue is full; shutdown wakes it.
  room_.wait(lock, [this] { return stopping_ || jobs_.size() < maxQueued_; });
  // After shutdown the job still runs, here: it owns a socket that only it closes.
  if (stopping_) {
    lock.unlock();
    fn();
    return;
  }
  jobs_.push_back(std::move(fn));
  ready_.notify_one();
}

void BoundedTaskQueue::shutdown() {
  {
    std::lock_guard lock(m_);
    // A second call after the threads are joined returns at once; the destructor relies on this.
    if (stopping_ && threads_.empty()) return;
    stopping_ = true;
  }
  ready_.notify_all();
  room_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

void BoundedTaskQueue::Work() {
  while (true) {
    std::function<void()> job;
    {
      std::unique_lock lock(m_);
      ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // After stopping_ is set, workers keep draining queued jobs and exit only once the deque is
      // empty.
      if (jobs_.empty()) return;  // stopping, and nothing left to finish
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Wakes one enqueue that is waiting for room, outside the lock.
    room_.notify_one();
    job();
  }
}

}  // namespace cz
