// CHttpDownImp2: one task's download thread with its stop event and cancel flag.
#pragma once
#include <atomic>
#include <thread>

#include "download/download_mgr.h"

namespace cz {

class CHttpDownImp2 final : public CDownloadImp {
 public:
  CHttpDownImp2(CDownloadMgr& owner, DownloadTask& task) : owner_(owner), task_(task) {}
  // Stops and joins a thread still running.
  ~CHttpDownImp2() override;

  Result Start() override;
  Result Stop() override;
  void RequestStop() override;
  bool OnItsThread() const override { return thread_.get_id() == std::this_thread::get_id(); }

 private:
  void Run();

  CDownloadMgr& owner_;
  DownloadTask& task_;
  std::thread thread_;
  Event stopEvent_{true, false};
  Event ended_{true, false};
  std::atomic<bool> cancel_{false};
};

}  // namespace cz
