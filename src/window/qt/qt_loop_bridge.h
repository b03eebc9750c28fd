// Qt's event loop pumps the program's MessageLoop: one loop, not two. Posted messages wake it
// through the loop's wake hook (another thread's queue a pump; this thread's are pumped before Qt's
// loop waits again), and a single-shot timer waits for the next program timer. User-interface
// thread only.
#pragma once
#include <QObject>
#include <QTimer>
#include <memory>

#include "platform/message_loop.h"

namespace cz {

class QtLoopBridge final : public QObject {
 public:
  explicit QtLoopBridge(MessageLoop& loop);
  ~QtLoopBridge() override;
  // Delivers what is due now and re-arms the timer; also for callers that changed timers.
  void Pump();
  // Waits for the next program timer again, after code outside the loop's handlers set one.
  void Rearm();

 private:
  struct Wake;
  void QueuePump();
  MessageLoop& loop_;
  QTimer timer_;
  std::shared_ptr<Wake> wake_;
};

}  // namespace cz
