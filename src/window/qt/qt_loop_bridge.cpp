#include "window/qt/qt_loop_bridge.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <atomic>
#include <mutex>
#include <thread>

namespace cz {

// Shared with the wake hook, which may outlive the bridge on another thread for a moment.
struct QtLoopBridge::Wake {
  std::mutex m;
  QtLoopBridge* bridge = nullptr;
  std::atomic<bool> queued{false};
  // Work made on the loop's own thread, seen to before Qt's loop next waits.
  std::atomic<bool> pending{false};
  const std::thread::id loopThread = std::this_thread::get_id();
};

QtLoopBridge::QtLoopBridge(MessageLoop& loop) : loop_(loop), wake_(std::make_shared<Wake>()) {
  wake_->bridge = this;
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &QtLoopBridge::Pump);
  loop_.SetWakeHook([wake = wake_] {
    // The loop's own thread is mostly a pump's handler posting or setting a timer (the position
    // poll does both at every tick), which the pump sees to before it returns: no second pump.
    if (std::this_thread::get_id() == wake->loopThread) {
      wake->pending = true;
      return;
    }
    if (wake->queued.exchange(true)) return;  // one pump queued is enough
    std::lock_guard lock(wake->m);
    if (wake->bridge) QMetaObject::invokeMethod(wake->bridge, &QtLoopBridge::Pump, Qt::QueuedConnection);
  });
  // Anything else done on this thread (a Qt event's handler, or one inside a dialog's own loop)
  // is pumped before Qt's loop, whichever is running, goes to sleep.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
      if (wake_->pending.exchange(false)) QueuePump();
    });
  // What was posted or set before the bridge existed.
  QueuePump();
}

QtLoopBridge::~QtLoopBridge() {
  loop_.SetWakeHook({});
  std::lock_guard lock(wake_->m);
  wake_->bridge = nullptr;
}

void QtLoopBridge::QueuePump() {
  if (!wake_->queued.exchange(true)) QMetaObject::invokeMethod(this, &QtLoopBridge::Pump, Qt::QueuedConnection);
}

void QtLoopBridge::Pump() {
  wake_->queued = false;
  loop_.DispatchPending();
  // Timers are re-armed below; what was posted beyond DispatchPending's budget waits for a pump.
  wake_->pending = loop_.HasPosted();
  Rearm();
}

// Handlers may have set or killed timers: wait for whichever is due first now.
void QtLoopBridge::Rearm() {
  const uint32_t ms = loop_.MsUntilNextTimer();
  if (ms == MessageLoop::kNoTimer) timer_.stop();
  else timer_.start(int(std::min<uint32_t>(ms, 1u << 30)));
}

}  // namespace cz
