// The lyrics search and download dialog for the playing song: artist and title to search the
// lyrics server for, page by page on a work thread, the results listed with their scores, and the
// chosen ones downloaded through the lyrics download manager (their arrival goes the usual way:
// stored with the song, then shown). One at a time: a second request brings it forward.
#pragma once
#include "app/cadenzo_main.h"
#include "ui/windows/main_dialogs.h"

class QWidget;

namespace cz {

class CBaseWnd;

// Opens the dialog for song (or brings the open one forward, for that song). owner may be null.
void OpenLyricsSearchDialog(CCadenzoMain& app, CBaseWnd* owner, const LyricsSearchRequest& song);
// The open dialog, or null (tests).
QWidget* OpenLyricsSearchDialogWidget();

}  // namespace cz
