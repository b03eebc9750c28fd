#include "platform/qt/qt_loop_bridge.h"

#include <QMetaObject>
#include <QPointer>
#include <atomic>
#include <mutex>

namespace cz {

// Shared with the wake hook, which may outlive the bridge on another thread for a moment.
struct QtLoopBridge::Wake {
  std::mutex m;
  QtLoopBridge* bridge = nullptr;
  std::atomic<bool> queued{false};
};

QtLoopBridge::QtLoopBridge(MessageLoop& loop) : loop_(loop), wake_(std::make_shared<Wake>()) {
  wake_->bridge = this;
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &QtLoopBridge::Pump);
  loop_.SetWakeHook([wake = wake_] {
    if (wake->queued.exchange(true)) return;  // one pump queued is enough
    std::lock_guard lock(wake->m);
    if (wake->bridge) QMetaObject::invokeMethod(wake->bridge, &QtLoopBridge::Pump, Qt::QueuedConnection);
  });
  // What was posted or set before the bridge existed.
  wake_->queued = true;
  QMetaObject::invokeMethod(this, &QtLoopBridge::Pump, Qt::QueuedConnection);
}

QtLoopBridge::~QtLoopBridge() {
  loop_.SetWakeHook({});
  std::lock_guard lock(wake_->m);
  wake_->bridge = nullptr;
}

void QtLoopBridge::Pump() {
  wake_->queued = false;
  loop_.DispatchPending();
  Rearm();
}

// Handlers may have set or killed timers: wait for whichever is due first now.
void QtLoopBridge::Rearm() {
  const uint32_t ms = loop_.MsUntilNextTimer();
  if (ms == MessageLoop::kNoTimer) timer_.stop();
  else timer_.start(int(std::min<uint32_t>(ms, 1u << 30)));
}

}  // namespace cz
