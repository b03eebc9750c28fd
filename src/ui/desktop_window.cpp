/*
 * Builds the desktop main window behind a pointer to Impl, which owns the bitmap decoder, the skin
 * resources made from it, the Qt dialogs and the player window that uses both. Members are
 * constructed in declaration order, and each is built from those declared before it.
 */
#include "ui/desktop_window.h"

#include <QGuiApplication>

#include "app/cadenzo_main.h"
#include "lang/language_tool.h"
#include "window/qt/qt_graphics.h"
#include "player/player.h"
#include "skin/skin_res_mgr.h"
#include "ui/lyrics_search_dialog.h"
#include "ui/qt_main_dialogs.h"
#include "ui/windows/player_wnd.h"

namespace cz {

struct DesktopWindow::Impl {
  Impl(CPlayer& player, CCadenzoMain& app, CProfile& settings)
      : decoder(qGuiApp->devicePixelRatio()), resources(decoder), window(resources, player, app, settings, &dialogs) {
    // Each translation makes a new LanguageTool; the window and its dialogs share this one
    // function.
    const auto translate = [](std::u16string_view text) { return LanguageTool().Translate(text); };
    // The window's own texts (notices, menus, tooltips) and its dialogs' speak the user's language.
    window.SetTranslator(translate);
    dialogs.SetTranslator(translate);
    // A lyrics search started from the window opens the Qt dialog with the program's CCadenzoMain
    // and the asking window as owner.
    dialogs.SetLyricsSearch(
        [&app](CBaseWnd* owner, const LyricsSearchRequest& song) { OpenLyricsSearchDialog(app, owner, song); });
  }

  QtBitmapDecoder decoder;
  CSkinResMgr resources;
  QtMainDialogs dialogs;
  CLSPlayerWnd window;
};

DesktopWindow::DesktopWindow(CPlayer& player, CCadenzoMain& app, CProfile& settings)
    : impl_(std::make_unique<Impl>(player, app, settings)) {}
DesktopWindow::~DesktopWindow() = default;
IAppWindow& DesktopWindow::AppWindow() { return impl_->window; }

}  // namespace cz
