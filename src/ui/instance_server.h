// The running instance's side of the one-player-per-user handover (platform/instance_handover.h):
// listens on the folder's socket and passes each later start's arguments to a handler on Qt's loop.
// Qt-free header; needs a QCoreApplication (the program's QApplication) for its life.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/instance_handover.h"

namespace cz {

class InstanceServer {
 public:
  using Handler = std::function<void(std::vector<std::string> args)>;
  InstanceServer(Handler handler);
  ~InstanceServer();
  // Takes the claim HandOverOrClaim gave and listens in its folder, replacing a socket file a
  // killed instance left. False (logged) when the socket can't be made.
  bool Listen(const std::string& folder, InstanceClaim claim);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cz
