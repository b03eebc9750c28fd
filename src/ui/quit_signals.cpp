/*
 * Brings SIGTERM and SIGINT into Qt's event loop through a pipe. The constructor opens a
 * non-blocking pipe and publishes its write end in g_writeEnd for the handler. It watches the read
 * end with a QSocketNotifier and installs OnSignal for both signals, keeping the previous actions.
 * The destructor puts those actions back and clears g_writeEnd before closing the pipe.
 */
#include "ui/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

#include "runtime/log.h"

namespace cz {
namespace {

int g_writeEnd = -1;

void OnSignal(int signal) {
  // errno is saved and put back because write may change it, and the interrupted code may be about
  // to read it.
  const int saved = errno;
  const char byte = static_cast<char>(signal);
  // A full pipe already holds a quit.
  if (g_writeEnd >= 0 && ::write(g_writeEnd, &byte, 1) < 0) errno = saved;
  errno = saved;
}

}  // namespace

struct QuitSignals::Impl {
  int fds[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier;
  std::function<void()> quit;
  struct sigaction oldTerm {
  }, oldInt{};
};

QuitSignals::QuitSignals(std::function<void()> quit) : impl_(std::make_unique<Impl>()) {
  impl_->quit = std::move(quit);
  // O_NONBLOCK keeps the handler from ever blocking on a full pipe, and lets the drain loop stop
  // once the pipe is empty.
  if (::pipe2(impl_->fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    CZ_LOG_FAILURE(u"Can't watch the quit signals: no pipe");
    return;
  }
  g_writeEnd = impl_->fds[1];
  impl_->notifier = std::make_unique<QSocketNotifier>(impl_->fds[0], QSocketNotifier::Read);
  QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, [impl = impl_.get()] {
    char bytes[16];
    while (::read(impl->fds[0], bytes, sizeof bytes) > 0) {}
    // Moving quit out leaves the member empty, so a later burst of signals drains the pipe but
    // calls nothing.
    if (auto quit = std::move(impl->quit)) quit();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, &impl_->oldTerm);
  sigaction(SIGINT, &action, &impl_->oldInt);
}

QuitSignals::~QuitSignals() {
  // A failed pipe installed no handlers, so there is nothing to restore or close.
  if (impl_->fds[0] < 0) return;
  sigaction(SIGTERM, &impl_->oldTerm, nullptr);
  sigaction(SIGINT, &impl_->oldInt, nullptr);
  g_writeEnd = -1;
  impl_->notifier.reset();
  ::close(impl_->fds[0]);
  ::close(impl_->fds[1]);
}

}  // namespace cz
