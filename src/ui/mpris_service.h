// The player on the session bus as an MPRIS 2 media player ("org.mpris.MediaPlayer2.cadenzo"), so
// media keys and the desktop's media controls reach it. Qt-free header; needs Qt's loop running.
#pragma once
#include <memory>
#include <string>

#include "ui/media_controls.h"

namespace cz {

class MprisService {
 public:
  explicit MprisService(IMediaControls& controls);
  ~MprisService();
  // Connects to the bus at address (empty: the session bus), offers the object and takes the
  // name; a second player of the user's gets the name with ".instance" and its process id, as
  // MPRIS asks. False (logged) when there is no bus.
  bool Register(const std::string& address = {});
  // The bus name taken; empty before Register.
  std::string BusName() const;
  // Tells the desktop what changed since the last call (status, song), and that the position
  // jumped (a seek the desktop did not ask for).
  void NotifyStateChanged();
  void NotifySeeked();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cz
