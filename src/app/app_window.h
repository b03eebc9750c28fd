// What start-up and the end of a run need of the main window, so that their order lives in the
// application object while the window itself is built from the skin elsewhere.
#pragma once

namespace cz {

class IAppWindow {
 public:
  virtual ~IAppWindow() = default;
  // Creates the window from the skin and shows it, attached for the notices (CCadenzoMain::Attach);
  // false when it could not be made.
  virtual bool CreateMainWindow() = 0;
  // The player's list changed under the window (restored, or replaced by handed-over files).
  virtual void RefillPlaylist() = 0;
  // The window's play/pause command, as the user would give it.
  virtual void PlayPauseCommand() = 0;
  // Shows the window if hidden and brings it to the front.
  virtual void Activate() = 0;
  // The end of a run: the window's timers stop, the skin stores the window's place and size.
  virtual void StopAndStoreState() = 0;
};

}  // namespace cz
