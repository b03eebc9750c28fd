// The desktop program's main window with the Qt dialogs it opens.
#pragma once
#include <memory>

#include "app/app_window.h"

namespace cz {

class CCadenzoMain;
class CPlayer;
class CProfile;

class DesktopWindow {
 public:
  // Nothing is shown before CCadenzoMain::Init asks the window to be made. settings: not owned.
  DesktopWindow(CPlayer& player, CCadenzoMain& app, CProfile& settings);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  IAppWindow& AppWindow();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cz
