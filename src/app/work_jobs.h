// Work objects kept by id for the user-interface thread: each runs a body on its own thread, the
// body posts its answer tagged with the id, and the thread is joined when that answer is handled.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace cz {

class CWorkJobs {
 public:
  CWorkJobs();
  ~CWorkJobs();
  CWorkJobs(const CWorkJobs&) = delete;
  CWorkJobs& operator=(const CWorkJobs&) = delete;

  // User-interface thread: runs body(id) on a work thread, or on this thread when none can be made.
  uint64_t Start(std::function<void(uint64_t id)> body);
  // User-interface thread: the job's answer arrived; its thread is joined (it has ended or is ending).
  void Reap(uint64_t id);
  // Waits for every job (the end of a run); their answers are dropped by whoever gets them.
  void JoinAll();
  size_t Count() const { return jobs_.size(); }

 private:
  class Job;
  std::map<uint64_t, std::unique_ptr<Job>> jobs_;
  uint64_t nextId_ = 0;
};

}  // namespace cz
