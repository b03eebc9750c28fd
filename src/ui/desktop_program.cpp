#include "ui/desktop_program.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/cadenzo_main.h"
#include "base/text.h"
#include "window/qt/qt_link_opener.h"
#include "window/qt/qt_window_system.h"
#include "window/link_opener.h"
#include "platform/tick.h"
#include "player/player.h"
#include "ui/desktop_window.h"
#include "ui/instance_server.h"
#include "ui/mpris_service.h"
#include "ui/player_media_controls.h"
#include "ui/quit_signals.h"
#include "ui/version_notice.h"

namespace cz {
namespace {

std::vector<std::u16string> Wide(const std::vector<std::string>& args) {
  std::vector<std::u16string> out;
  out.reserve(args.size());
  for (const auto& a : args) out.push_back(PathFromNative(a));
  return out;
}

}  // namespace

int RunDesktopProgram(int& argc, char** argv, const std::string& instanceFolder, InstanceClaim claim,
                      const std::vector<std::string>& args) {
  // Window placement needs X11; tests and users may choose another platform.
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication qapp(argc, argv);
  QApplication::setApplicationName("cadenzo");
  QApplication::setDesktopFileName("cadenzo");
  // The run ends through CCadenzoMain::EndRun, which saves first; never behind its back.
  QApplication::setQuitOnLastWindowClosed(false);

  MessageLoop& loop = MessageLoop::Main();
  QtWindowSystem windowSystem(loop);
  SetWindowSystem(&windowSystem);
  QtLinkOpener linkOpener;
  SetLinkOpener(&linkOpener);

  CProfile& settings = AppSettings();
  CPlayer player;
  CCadenzoMain app;
  app.UseSettings(settings);
  auto window = std::make_unique<DesktopWindow>(player, app, settings);
  app.SetQuit([] { QCoreApplication::exit(0); });
  VersionNotice versionNotice;
  app.SetVersionNoticeView(&versionNotice);
  const auto endRun = [&app] { app.EndRun(); };
  // Before the socket answers later starts, so whoever sees the player running may stop it.
  QuitSignals quitSignals(endRun);

  if (!app.Init(window->AppWindow(), player, Wide(args), loop)) {
    std::fprintf(stderr, "cadenzo: the main window could not be made (see the log)\n");
    SetLinkOpener(nullptr);
    SetWindowSystem(nullptr);
    return 1;
  }
  windowSystem.Bridge().Rearm();

  // Later starts hand their files over; they are taken after the socket's answer went out.
  InstanceServer server([&](std::vector<std::string> handed) {
    QTimer::singleShot(0, &qapp, [&app, &window, files = Wide(handed)] {
      if (!app.Running()) return;
      window->AppWindow().Activate();
      app.TakeArguments(files);
    });
  });
  server.Listen(instanceFolder, std::move(claim));

  PlayerMediaControls controls(player, window->AppWindow(), [&qapp, endRun] { QTimer::singleShot(0, &qapp, endRun); });
  MprisService mpris(controls);
  if (mpris.Register()) {
    controls.Follow(TickCount64, [&](const PlayerMediaControls::Changes& changes) {
      if (!app.Running()) return;
      if (changes.state) mpris.NotifyStateChanged();
      if (changes.seeked) mpris.NotifySeeked();
    });
  }

  const int code = QApplication::exec();
  app.EndRun();  // a quit that did not come through the end of a run still saves
  window.reset();
  SetLinkOpener(nullptr);
  SetWindowSystem(nullptr);
  return code;
}

}  // namespace cz
