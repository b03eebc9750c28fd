/*
 * Keeps the download queue and its download objects. AddTask refuses a URL already queued or
 * already downloaded, queues a copy of the template and, when asked, starts it while fewer than
 * maxRunning_ run. StartTask keeps each started object in running_, keyed by its own address.
 * Finished moves an ended object into ended_ and calls OnTaskEvent, which, for an ended task,
 * records it, drops it from the queue and starts waiting tasks. Ended objects are joined later, by
 * ReapEnded or Shutdown, outside mutex_.
 */
#include "download/download_mgr.h"

#include <algorithm>
#include <mutex>

#include "download/download_save.h"
#include "download/html_to_text.h"
#include "download/http_down_imp.h"
#include "net/http_client.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "base/format.h"
#include "runtime/log.h"
#include "settings/kz_profile.h"

namespace cz {

CDownloadMgr::CDownloadMgr() = default;

CDownloadMgr::~CDownloadMgr() { Shutdown(); }

void CDownloadMgr::SetUserAgent(int choice, std::u16string_view text) {
  std::lock_guard lock(mutex_);
  if (choice == 1) userAgent_ = kDefaultUserAgent;
  else if (choice == 2) userAgent_ = kSecondUserAgent;
  else if (choice == 0) userAgent_ = text;
}

void CDownloadMgr::SetDefaultDirectory(std::u16string_view directory) {
  std::lock_guard lock(mutex_);
  defaultDir_ = directory;
  if (!defaultDir_.empty() && defaultDir_.back() != u'/') defaultDir_ += u'/';
}

std::u16string CDownloadMgr::DefaultDirectory() {
  std::lock_guard lock(mutex_);
  return defaultDir_;
}

std::u16string CDownloadMgr::T(std::u16string_view text) const {
  return view_ ? view_->Translate(text) : std::u16string(text);
}

void CDownloadMgr::Notice(const std::u16string& text) const {
  if (view_) view_->ShowNotice(text);
}

Result CDownloadMgr::AddTask(const DownloadTask& templ, int32_t* id, bool start, bool ignoreHistory,
                             std::u16string* existing, const std::function<void(const DownloadTask&)>& beforeStart) {
  // Ended download objects are joined before each new task, so they don't accumulate while the
  // manager runs.
  ReapEnded();
  {
    std::lock_guard lock(mutex_);
    // The same URL counts as queued, except that for an HTTP URL the second key must match too: a
    // task with key "a" and one with no key, or with key "b", may share a URL.
    for (const auto& t : queue_) {
      if (t->url != templ.url) continue;
      if (UrlKindOf(templ.url) == kUrlHttp &&
          (t->secondKeyUsed != templ.secondKeyUsed || (templ.secondKeyUsed && t->secondKey != templ.secondKey)))
        continue;
      return kUrlInQueue;
    }
  }
  if (!ignoreHistory) {
    // The history lookup needs urlKind; only a finished record whose file still exists counts.
    DownloadTask probe = templ;
    probe.urlKind = UrlKindOf(templ.url);
    UrlHistoryRecord record;
    if (history_.Find(probe, record) && record.state == kTaskDone && FileExists(record.destination)) {
      if (existing) *existing = record.destination;
      return kUrlDownloaded;
    }
  }
  auto task = std::make_unique<DownloadTask>(templ);
  task->owner = this;
  task->imp = nullptr;
  task->state = start ? kTaskWaiting : kTaskAdded;
  task->result = kOk;
  if (task->created == 0 && today_) task->created = today_();
  if (task->referrer.empty()) task->referrer = kDefaultReferrer;
  if (!(task->flags & kTaskDirGiven)) task->SetDirectory(DefaultDirectory());
  if (!(task->flags & kTaskNameGiven)) task->SetFileName(FileNameFromUrl(task->url));
  // From here to the return the lock is held: a task refused because of stopping_ is freed on
  // return, and beforeStart and StartTask run before any other thread can touch the new task.
  std::lock_guard lock(mutex_);
  if (stopping_) return kFailed;
  task->id = nextId_++;
  if (id) *id = task->id;
  DownloadTask* added = task.get();
  queue_.push_back(std::move(task));
  if (beforeStart) beforeStart(*added);
  // Past the limit, or when StartTask refuses it, a started task stays queued as waiting for
  // StartWaiting to try later.
  if (start && static_cast<int>(running_.size()) < maxRunning_) StartTask(added);
  return kOk;
}

int CDownloadMgr::RunningCount() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(queue_.begin(), queue_.end(), [](const auto& t) { return t->imp; }));
}

size_t CDownloadMgr::QueuedCount() {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

bool CDownloadMgr::StartTask(DownloadTask* task) {
  task->urlKind = UrlKindOf(task->url);
  if (task->urlKind != kUrlHttp || stopping_) return false;
  auto imp = std::make_unique<CHttpDownImp2>(*this, *task);
  task->imp = imp.get();
  CDownloadImp* key = imp.get();
  // The object is in running_ before Start, so its thread finds it in Finished, which waits on
  // mutex_ (held by every caller of StartTask) until this returns. A failed Start frees it again.
  running_.emplace(key, std::move(imp));
  if (key->Start() != kOk) {
    task->imp = nullptr;
    running_.erase(key);
    return false;
  }
  return true;
}

void CDownloadMgr::StartWaiting() {
  std::lock_guard lock(mutex_);
  for (const auto& t : queue_) {
    // Tasks start in queue order until maxRunning_ run; one that StartTask refuses is skipped and
    // the loop goes on.
    if (static_cast<int>(running_.size()) >= maxRunning_) break;
    if (t->state == kTaskWaiting && !t->imp) StartTask(t.get());
  }
}

void CDownloadMgr::ReapEnded() {
  std::vector<std::unique_ptr<CDownloadImp>> done;
  {
    std::lock_guard lock(mutex_);
    // A download thread that starts a waiting task while ending its own must not wait for itself:
    // its object stays for the next reap.
    std::vector<std::unique_ptr<CDownloadImp>> kept;
    for (auto& imp : ended_) {
      if (imp->OnItsThread()) kept.push_back(std::move(imp));
      else done.push_back(std::move(imp));
    }
    ended_ = std::move(kept);
  }
  // Joining happens outside mutex_ because an ended thread may still be inside OnTaskEvent, which
  // takes mutex_; joining under the lock would wait forever.
  done.clear();  // joins
}

void CDownloadMgr::Finished(CDownloadImp* imp, DownloadTask* task) {
  {
    std::lock_guard lock(mutex_);
    // imp is cleared and the object moved to ended_ in one locked step, so RunningCount,
    // StartWaiting and OnTaskEvent's queue removal see the task as no longer running.
    task->imp = nullptr;
    if (auto it = running_.find(imp); it != running_.end()) {
      ended_.push_back(std::move(it->second));
      running_.erase(it);
    }
  }
  OnTaskEvent(task);
  anyEnded_.Set();
}

void CDownloadMgr::OnTaskEvent(DownloadTask* task) {
  if (task->state == kTaskRestart) {
    std::lock_guard lock(mutex_);
    StartTask(task);
    return;
  }
  // Added, done and failed count as ended: the task is recorded and reported, then erased from the
  // queue, which frees it, unless it holds an implementation again; it must not be used after
  // this.
  if (task->state == kTaskAdded || task->state == kTaskDone || task->state == kTaskFailed) {
    history_.Record(*task);
    if (task->notify && view_) view_->TaskEnded(*task);
    std::lock_guard lock(mutex_);
    auto it = std::find_if(queue_.begin(), queue_.end(), [&](const auto& t) { return t.get() == task; });
    if (it != queue_.end() && !task->imp) queue_.erase(it);
  }
  StartWaiting();
}

void CDownloadMgr::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    // A second call, as from the base destructor after a derived one's, finds everything empty and
    // returns.
    if (stopping_ && running_.empty() && ended_.empty() && queue_.empty()) return;
    stopping_ = true;
    for (auto& [key, imp] : running_) imp->RequestStop();
  }
  for (;;) {
    std::vector<std::unique_ptr<CDownloadImp>> done;
    {
      std::lock_guard lock(mutex_);
      done = std::move(ended_);
      ended_.clear();
      if (done.empty() && running_.empty()) break;
    }
    // With nothing ended yet, waits up to 50 ms for Finished to signal, then looks again; the loop
    // ends only when nothing runs and nothing is left to join.
    if (done.empty()) anyEnded_.Wait(50);
    done.clear();  // joins
  }
  OnShutdown();
  std::lock_guard lock(mutex_);
  queue_.clear();
}

void CDownloadMgr::RunDownload(DownloadTask& task, const std::atomic<bool>& cancel, Event& stopEvent) {
  std::u16string proxyHost;
  int32_t proxyPort = 0;
  const bool useProxy = CKzProfile::Instance().GetProxy(proxyHost, proxyPort);
  const std::u16string credentials = useProxy ? CKzProfile::Instance().GetProxyCredentials() : u"";
  std::u16string agent, fallbackDir;
  {
    std::lock_guard lock(mutex_);
    agent = userAgent_;
    fallbackDir = defaultDir_;
  }
  Result result = kOk;
  int status = 0;
  std::string body;
  HttpUrlParts url;
  if (!SplitHttpUrl(task.url, url)) {
    Notice(Format(T(u"Invalid http url: %s"), task.url));
    result = kHttpInvalidRequest;
  } else {
    // At least one attempt, even when attempts_ is 0 or less; each attempt uses a new client.
    const int attempts = std::max(1, attempts_.load());
    for (int attempt = 1; attempt <= attempts; ++attempt) {
      CHttpClient client;
      client.SetTimeouts(timeouts_);
      client.SetCancelFlag(&cancel);
      HttpLimits limits;
      limits.maxBody = maxBytes_;
      client.SetLimits(limits);
      client.SetUserAgent(agent);
      client.SetRequest(url.host, url.path, task.referrer, url.port);
      client.SetProxy(useProxy, proxyHost, proxyPort, credentials);
      NetResult r = client.Connect();
      std::u16string failure;
      if (!r.Ok()) {
        failure = T(u"Download lyrics: connected to server FAILED.") + u"\r\n";
      } else if (!(r = client.SendRequest()).Ok()) {
        failure = T(u"Download lyrics: sent data FAILED.") + u"\r\n";
      } else if ((r = client.ReceiveResponse(status, body)).Ok()) {
        // Any answer received ends the retries, whatever its status: a 404 leaves result 0 with
        // status 404, is shown unless the task is quiet, and is then neither saved nor marked
        // done.
        result = kOk;
        if (status != 200 && !task.quiet) {
          const std::u16string page = HtmlToText(DecodeCodePage(0, body));
          const std::u16string text = Format(u"Url: %s\r\nHttp %d error!\r\n%s", task.url, status, page);
          Notice(text);
          CZ_LOG_FAILURE(u"%s", text);
        }
        break;
      } else {
        failure = T(u"Download lyrics: got response FAILED.") + u"\r\n";
      }
      result = r.code;
      if (cancel.load()) break;  // shutting down: nothing to tell the user
      failure += T(u"Error: ") + r.text;
      Notice(failure);
      CZ_LOG_FAILURE(u"%s", failure);
      if (attempt < attempts) {
        Notice(T(u"Wait 10 seconds and retry."));
        if (stopEvent.Wait(retryDelayMs_.load())) break;
      }
    }
  }
  bool saved = false;
  // Only a 200 answer is saved; the task is done only when the save succeeds, otherwise failed.
  if (result == kOk && status == 200) {
    result = SaveDownload(task, body, fallbackDir);
    saved = result == kOk;
  }
  std::lock_guard lock(mutex_);
  task.status = status;
  task.result = result;
  task.state = saved ? kTaskDone : kTaskFailed;
}

}  // namespace cz
