/*
 * Runs each job body on its own thread and keeps that thread by id until the loop thread reaps it
 * or JoinAll waits for every one.
 */
#include "app/work_jobs.h"

#include "runtime/log.h"
#include "runtime/thread.h"

namespace cz {

class CWorkJobs::Job final : public CWorkObjBase {
 public:
  Job(uint64_t id, std::function<void(uint64_t)> body) : id_(id), body_(std::move(body)) {}
  int Run() override {
    body_(id_);
    return 0;
  }

 private:
  const uint64_t id_;
  std::function<void(uint64_t)> body_;
};

CWorkJobs::CWorkJobs() = default;
CWorkJobs::~CWorkJobs() { JoinAll(); }

uint64_t CWorkJobs::Start(std::function<void(uint64_t id)> body) {
  const uint64_t id = ++nextId_;
  auto job = std::make_unique<Job>(id, std::move(body));
  // The answer is the body's own message, so no window hears of the work's end.
  if (job->Start(0)) {
    jobs_.emplace(id, std::move(job));
  } else {
    CZ_LOG_FAILURE(u"CreateThread() FAILED!");
    // Without a thread the body runs here at once and the job is never stored, so a later Reap of
    // its id does nothing.
    job->Run();
  }
  return id;
}

void CWorkJobs::Reap(uint64_t id) {
  const auto it = jobs_.find(id);
  if (it == jobs_.end()) return;
  it->second->Join();
  jobs_.erase(it);
}

void CWorkJobs::JoinAll() {
  for (auto& [id, job] : jobs_) job->Join();
  jobs_.clear();
}

}  // namespace cz
