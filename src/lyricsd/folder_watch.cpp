/*
 * Waits for changes under a folder tree, or for signals, with poll over an inotify descriptor and
 * a signalfd. The constructor blocks SIGHUP, SIGINT and SIGTERM and routes them to the signalfd.
 * WatchTree makes a fresh inotify instance and adds a watch to every folder found recursively.
 * Wait turns a burst of file events into one kRescan once things settle, SIGHUP into kRescan and
 * any other routed signal into kStop.
 */
#include "lyricsd/folder_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cz {
namespace {

// IN_ONLYDIR makes inotify_add_watch fail on anything that is not a directory.
constexpr uint32_t kChanges =
    IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr int kMaxDepth = 64;

// Reads what is there; true when the stop signal was among it.
bool Drain(int fd, bool isSignals) {
  alignas(inotify_event) char buffer[4096];
  bool stop = false;
  while (true) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // Both descriptors are non-blocking, so read returns -1 once nothing is left, which ends the
    // loop; inotify events are read only to discard them.
    if (n <= 0) return stop;
    if (isSignals) {
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(signalfd_siginfo)) <= n; at += sizeof(signalfd_siginfo)) {
        const auto* info = reinterpret_cast<const signalfd_siginfo*>(buffer + at);
        // Any signal other than SIGHUP means stop; reading goes on so every pending signal is
        // consumed.
        if (info->ssi_signo != SIGHUP) stop = true;
      }
    }
  }
}

}  // namespace

FolderWatch::FolderWatch() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // The signals must be blocked, or their default action would run instead of delivery to the
  // signalfd.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  signals_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

FolderWatch::~FolderWatch() {
  if (inotify_ >= 0) close(inotify_);
  if (signals_ >= 0) close(signals_);
}

void FolderWatch::WatchTree(const std::string& root) {
  // A fresh instance drops all old watches, so folders created or removed since the last call are
  // covered.
  if (inotify_ >= 0) close(inotify_);
  inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ >= 0) AddTree(root, 0);
}

void FolderWatch::AddTree(const std::string& folder, int depth) {
  // A folder at kMaxDepth is watched but not descended into; if a watch fails, nothing below that
  // folder is visited.
  if (inotify_add_watch(inotify_, folder.c_str(), kChanges | IN_DONT_FOLLOW) < 0 || depth >= kMaxDepth) return;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
      AddTree(folder + "/" + name, depth + 1);
  }
  closedir(dir);
}

FolderWatch::Event FolderWatch::Wait(int settleMs) {
  bool changed = false;
  while (true) {
    pollfd fds[2] = {{signals_, POLLIN, 0}, {inotify_, POLLIN, 0}};
    // With no pending change the wait is unbounded; after a change it times out after settleMs.
    // Without inotify only the signals are polled.
    const int ready = poll(fds, inotify_ >= 0 ? 2 : 1, changed ? settleMs : -1);
    // A timeout can only happen while a change is pending.
    if (ready == 0) return Event::kRescan;  // quiet long enough after a change
    // Errors such as EINTR just retry, and a pending change is kept.
    if (ready < 0) continue;
    if (fds[0].revents) {
      // Signals come before pending changes; a SIGHUP returns kRescan at once, even while
      // settling.
      if (Drain(signals_, true)) return Event::kStop;
      return Event::kRescan;
    }
    if (inotify_ >= 0 && fds[1].revents) {
      // Every new batch of events restarts the settle timeout.
      Drain(inotify_, false);
      changed = true;
    }
  }
}

}  // namespace cz
