#include "download/http_down_imp.h"

#include <system_error>

#include "runtime/log.h"

namespace cz {

CHttpDownImp2::~CHttpDownImp2() {
  if (!thread_.joinable()) return;
  RequestStop();
  thread_.join();
}

Result CHttpDownImp2::Start() {
  stopEvent_.Reset();
  ended_.Reset();
  cancel_ = false;
  try {
    thread_ = std::thread(&CHttpDownImp2::Run, this);
  } catch (const std::system_error&) {
    CZ_LOG_FAILURE(u"CreateThread() FAILED!");
    return kFailed;
  }
  task_.state = kTaskRunning;
  return kOk;
}

void CHttpDownImp2::RequestStop() {
  cancel_ = true;
  stopEvent_.Set();
}

Result CHttpDownImp2::Stop() {
  RequestStop();
  if (!thread_.joinable()) return kOk;
  if (!ended_.Wait(1000)) return kFailed;
  return kOk;
}

void CHttpDownImp2::Run() {
  owner_.RunDownload(task_, cancel_, stopEvent_);
  ended_.Set();
  // The last use of this object on its thread: afterwards the manager may join and free it.
  owner_.Finished(this, &task_);
}

}  // namespace cz
