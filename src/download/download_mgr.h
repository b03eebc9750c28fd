// CDownloadMgr: a queue of HTTP downloads, at most five running at once, each on its own thread,
// every finished file saved and every task recorded in the URL history. Shutdown raises each
// download's stop event and cancel flag (a blocked connect, send or receive returns within a few
// tens of milliseconds) and joins every thread before the manager lets go of anything.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "download/download_task.h"
#include "download/url_history.h"
#include "net/client_com.h"
#include "base/sync.h"

namespace cz {

// Where downloads speak to the user: the main window's notice line, and the end of a task whose
// owner asked to hear about it (message 1028). Called on download threads: an implementation posts
// a copy of what it needs to its own thread.
class IDownloadView {
 public:
  virtual ~IDownloadView() = default;
  virtual void ShowNotice(const std::u16string& text) = 0;
  virtual void TaskEnded(const DownloadTask& task) { (void)task; }
  // Through the language file; unchanged without one.
  virtual std::u16string Translate(std::u16string_view text) { return std::u16string(text); }
};

inline constexpr char16_t kDefaultUserAgent[] = u"Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)";
inline constexpr char16_t kSecondUserAgent[] = u"Mozilla/4.05 [en] (Win98; I))";
// Sent as Referer unless a task names its own: the address of the program's own lyrics server.
inline constexpr char16_t kDefaultReferrer[] = u"http://127.0.0.1:1212/";

// The running download of one task.
class CDownloadImp {
 public:
  virtual ~CDownloadImp() = default;
  virtual Result Start() = 0;
  // Raises the stop event and waits up to a second for the thread: 0 when it ended, else 1.
  virtual Result Stop() = 0;
  // Raises the stop event and the cancel flag without waiting.
  virtual void RequestStop() = 0;
  // True when called on the download's own thread.
  virtual bool OnItsThread() const = 0;
};

class CDownloadMgr {
 public:
  CDownloadMgr();
  // Shuts down. A derived manager calls Shutdown in its own destructor: its OnTaskEvent runs on
  // download threads until then.
  virtual ~CDownloadMgr();
  CDownloadMgr(const CDownloadMgr&) = delete;
  CDownloadMgr& operator=(const CDownloadMgr&) = delete;

  // Called on the download thread when a task ends (and for state 7, to start it again).
  virtual void OnTaskEvent(DownloadTask* task);
  virtual Result Init() { return kOk; }
  virtual void OnShutdown() {}

  // view: may be null; must outlive Shutdown.
  void SetView(IDownloadView* view) { view_ = view; }
  // 1 and 2 select the two built-in texts, 0 takes text; anything else changes nothing.
  void SetUserAgent(int choice, std::u16string_view text = {});
  void SetDefaultDirectory(std::u16string_view directory);
  std::u16string DefaultDirectory();
  void SetAttempts(int attempts) { attempts_ = attempts; }
  void SetRetryDelayMs(uint32_t ms) { retryDelayMs_ = ms; }
  void SetTimeouts(const NetTimeouts& timeouts) { timeouts_ = timeouts; }
  // The largest body a download accepts (a bigger one fails with 4).
  void SetMaxBytes(size_t bytes) { maxBytes_ = bytes; }
  // The day number new tasks are dated with.
  void SetToday(std::function<int32_t()> today) { today_ = std::move(today); }
  CUrlHistory& History() { return history_; }

  // 0; 22 when the URL is queued already; 24 when the history has it done and its file exists
  // (existing gets that path). id gets the new task's id. beforeStart sees the queued task under
  // the manager's lock before it can start (and so before it can end).
  Result AddTask(const DownloadTask& templ, int32_t* id, bool start, bool ignoreHistory,
                 std::u16string* existing = nullptr,
                 const std::function<void(const DownloadTask&)>& beforeStart = nullptr);
  int RunningCount();
  size_t QueuedCount();
  // Stops every download, joins every thread and frees the queue. No task starts afterwards. Not
  // to be called on a download thread.
  void Shutdown();

 protected:
  IDownloadView* View() const { return view_; }
  std::u16string T(std::u16string_view text) const;
  void Notice(const std::u16string& text) const;
  Mutex& Lock() { return mutex_; }

 private:
  friend class CHttpDownImp2;

  // Under the mutex. False when the task can't start (not HTTP, thread not created, shut down).
  bool StartTask(DownloadTask* task);
  void StartWaiting();
  // Joins and frees ended downloads, except the calling thread's own.
  void ReapEnded();
  // The download thread's work for one task (fills result, status and, when saved, destination).
  void RunDownload(DownloadTask& task, const std::atomic<bool>& cancel, Event& stopEvent);
  // The download thread's last step: the task loses its implementation, then OnTaskEvent.
  void Finished(CDownloadImp* imp, DownloadTask* task);

  Mutex mutex_;
  int32_t nextId_ = 0;
  std::u16string userAgent_ = kDefaultUserAgent;
  std::vector<std::unique_ptr<DownloadTask>> queue_;
  std::map<CDownloadImp*, std::unique_ptr<CDownloadImp>> running_;
  std::vector<std::unique_ptr<CDownloadImp>> ended_;
  Event anyEnded_{false, false};
  int maxRunning_ = 5;
  std::atomic<int> attempts_{2};
  std::atomic<uint32_t> retryDelayMs_{10000};
  NetTimeouts timeouts_;
  size_t maxBytes_ = 1 << 20;
  std::u16string defaultDir_;
  bool stopping_ = false;
  IDownloadView* view_ = nullptr;
  std::function<int32_t()> today_;
  CUrlHistory history_;
};

}  // namespace cz
