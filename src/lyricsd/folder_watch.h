// Tells when the served folder changes: inotify on every folder below the root (watches renewed
// at each rescan), SIGHUP as a request to rescan, SIGINT and SIGTERM as the end.
#pragma once
#include <string>

namespace cz {

class FolderWatch {
 public:
  enum class Event { kRescan, kStop };
  // Blocks SIGHUP, SIGINT and SIGTERM in the calling thread; call before starting other threads.
  FolderWatch();
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  void WatchTree(const std::string& root);
  // Waits for the next event; changes are gathered until the folder has been quiet for settleMs.
  Event Wait(int settleMs = 500);

 private:
  void AddTree(const std::string& folder, int depth);
  int inotify_ = -1;
  int signals_ = -1;
};

}  // namespace cz
