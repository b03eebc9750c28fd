/*
 * Runs the main player window on top of the lyric-display window. At creation it reads its saved
 * settings, subscribes to the player's and the application's signals, and passes them to a
 * CPlayerPresenter, which decides what the controls show and calls Render back. Commands and keys
 * go first to the presenter, then to the window's own cases, then to the lyric window. The work
 * area is rebuilt from the skin's formula texts as lyrics only, playlist only, or both stacked
 * with an optional divider. Position updates drive the position text, the seek slider and the
 * lyrics, except while the seek thumb is dragged, and a sleep timer stops playback after a stored
 * number of minutes.
 */
#include "ui/windows/player_wnd.h"

#include <algorithm>

#include "app/cadenzo_main.h"
#include "display/lyric_show_simple_edit.h"
#include "base/format.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/tick.h"
#include "player/player.h"
#include "runtime/log.h"
#include "settings/settings_keys.h"
#include "skin/seek_ctrl.h"
#include "skin/work_area.h"
#include "ui/windows/main_dialogs.h"
#include "ui/windows/playlist_ctrl.h"

namespace cz {
namespace {

// Period of kTimerSleep. Elapsed time is compared with sleepMinutes_ only at these checks, so a
// stop can come up to this much later than the set time.
constexpr uint32_t kSleepCheckMs = 2000;

// The main window's place and size, "left,top,width,height".
constexpr SettingKey kWindowPlace = StringSetting(kMainSection, u"MainWindowPlace");

// Filters offered by ChooseFiles; the labels are translated there and the patterns are passed as
// they stand.
const std::vector<std::pair<std::u16string, std::u16string>> kMediaFilters = {
    {u"Audio files and playlists", u"*.mp3;*.ogg;*.wma;*.flac;*.m4a;*.aac;*.mp4;*.wav;*.m3u;*.pls;*.wpl"},
    {u"All files", u"*"},
};

}  // namespace

// player_, control_ and presenter_ are built in declaration order, so the presenter receives a
// control that is already built; its translate callback captures this and goes through the
// window's Translate.
CLSPlayerWnd::CLSPlayerWnd(CSkinResMgr& resources, CPlayer& player, CCadenzoMain& app, CProfile& settings,
                           IMainDialogs* dialogs)
    : CLyricShowWnd(resources, app, settings, dialogs),
      player_(player),
      control_(player),
      presenter_(control_, *this, [this](std::u16string_view text) { return Translate(text); }) {}

// Tears the window down, then drops the skin state; inside the destructor, ClearSkin resolves to
// this class's override, which also resets volumeSwitch_.
CLSPlayerWnd::~CLSPlayerWnd() {
  Destroy();
  ClearSkin();
}

// ---- IAppWindow ----

bool CLSPlayerWnd::CreateMainWindow() {
  // Uses the application's version text as the title; on failure nothing is subscribed and the
  // application's callbacks stay unset.
  WindowCreateParams p;
  p.className = std::u16string(kWindowName);
  p.title = app_.VersionText();
  if (!Create(p)) {
    CZ_LOG_FAILURE(u"Error Create Main Window");
    return false;
  }
  // Where the user left it, when that is still on a screen.
  int32_t place[4] = {0, 0, 0, 0};
  // Example: a stored "100,50,640,480" reads as four ints with a positive width and height; the
  // window moves there only if that rect meets the work area found for its top-left corner,
  // otherwise the default place is kept.
  if (ReadFourInts(GetSettingText(settings_, kWindowPlace), place) == 4 && place[2] > 0 && place[3] > 0) {
    const KzRect r = KzRect::FromSize(place[0], place[1], place[2], place[3]);
    const KzRect work = WindowSystem()->WorkArea({r.left, r.top});
    if (!r.Intersect(work).IsEmpty()) MoveWindowRect(r, true);
  }
  // Both callbacks capture this; OnDestroy sets them back to empty.
  app_.SetSavePrompt([this] { return AskSaveLyrics(); });
  app_.Online().SetOpenDialog([this] { OnCommand(kMenuDownloadLyrics); });
  // Subscribing comes last, after the window is created and placed.
  Subscribe();
  return true;
}

// Every handler captures this; the Subscription objects live in subscriptions_, which OnDestroy
// clears before the lyric window's own teardown.
void CLSPlayerWnd::Subscribe() {
  PlayerEvents& player = player_.Events();
  subscriptions_.push_back(player.position.Subscribe([this](int32_t ms) { OnPosition(ms); }));
  subscriptions_.push_back(player.state.Subscribe([this](PlayState state) { presenter_.OnStateChanged(state); }));
  // The presenter takes the new length first, because UpdateSongTexts reads the seek range from
  // presenter_.SongLength().
  subscriptions_.push_back(player.song.Subscribe([this](const PlayerSong& song) {
    presenter_.OnSongChanged(song.title, song.path, song.lengthMs);
    UpdateSongTexts();
  }));
  // Only moves the playlist's playing mark; the rows are not refilled here.
  subscriptions_.push_back(player.songStarted.Subscribe([this](const PlayerSong& song) {
    if (auto* list = FindControlAs<CPlaylistCtrl>(kIdPlaylist)) list->SetPlayingIndex(song.index);
  }));
  subscriptions_.push_back(
      player.failure.Subscribe([this](const PlaybackFailure& failure) { ShowTempMessage(failure.reason); }));
  subscriptions_.push_back(player.listEnded.Subscribe([this] { presenter_.Refresh(); }));
  // Lyrics from the application reload the display through LyricsChanged; application notices go
  // to the presenter's notice line, as playback failures do.
  subscriptions_.push_back(app_.LyricsEvents().Subscribe([this](const LyricsReady&) { LyricsChanged(); }));
  subscriptions_.push_back(app_.Notices().Subscribe([this](const std::u16string& text) { ShowTempMessage(text); }));
}

// Without a playlist control (the lyrics-only mode) only the list part is skipped; the seek range
// and the presenter's render still run.
void CLSPlayerWnd::RefillPlaylist() {
  if (auto* list = FindControlAs<CPlaylistCtrl>(kIdPlaylist)) {
    list->Refill();
    list->SetPlayingIndex(player_.GetCurrentIndex());
  }
  UpdateSongTexts();
  presenter_.Refresh();
}

void CLSPlayerWnd::PlayPauseCommand() { OnCommand(kIdPlayPause); }

void CLSPlayerWnd::Activate() {
  Show(true);
  SetFocus();
}

// Cancels any pending sleep countdown along with both timers; the rect is stored as
// "left,top,width,height" for CreateMainWindow, and only while the window exists.
void CLSPlayerWnd::StopAndStoreState() {
  KillTimer(kTimerInfo);
  KillTimer(kTimerSleep);
  sleepStart_ = 0;
  if (IsCreated()) {
    const KzRect r = GetWindowRect();
    settings_.PutString(kWindowPlace.section, kWindowPlace.key, RectText(r.left, r.top, r.Width(), r.Height()));
  }
}

// ---- Creation ----

bool CLSPlayerWnd::OnCreate() {
  CProfile& s = settings_;
  // Settings are applied before the base OnCreate runs. Volume is clamped to 0..100 and sleep
  // minutes to 1..1000; an out-of-range work-area mode, e.g. a stored 7, becomes kAreaBoth.
  useVolumeSeek_ = GetSetting(s, keys::kUseVolumeSeek) != 0;
  presenter_.SetVolumeSeek(useVolumeSeek_);
  player_.SetVolume(std::clamp(GetSetting(s, keys::kVolume), 0, 100));
  player_.SetShuffle(GetSetting(s, keys::kShuffle) != 0);
  player_.SetRepeat(GetSetting(s, keys::kRepeat) != 0);
  workAreaMode_ = GetSetting(s, keys::kWorkArea);
  if (workAreaMode_ < kAreaLyrics || workAreaMode_ > kAreaBoth) workAreaMode_ = kAreaBoth;
  sleepMinutes_ = std::clamp(GetSetting(s, keys::kSleepMinutes), 1, 1000);
  presenter_.SetShortcuts(LoadKeyShortcuts(s));
  // Started here, restarted by RestartInfoPeriod when the presenter asks, killed by
  // StopAndStoreState.
  SetTimer(kTimerInfo, CPlayerPresenter::kInfoPeriodMs);
  return CLyricShowWnd::OnCreate();
}

// Order matters: timers and the window place are handled first, then the signal handlers and
// application callbacks are dropped, and only then does the base class tear down.
void CLSPlayerWnd::OnDestroy() {
  StopAndStoreState();
  subscriptions_.clear();
  app_.SetSavePrompt({});
  app_.Online().SetOpenDialog({});
  CLyricShowWnd::OnDestroy();
}

void CLSPlayerWnd::OnClose() { Quit(); }

// A handler set through SetQuitHandler takes the place of the application's EndRun; OnClose also
// comes here.
void CLSPlayerWnd::Quit() {
  if (quit_) quit_();
  else app_.EndRun();
}

// Only "ListCtrl", matched in any case, is made here, as a CPlaylistCtrl bound to the player and
// owned by this window; every other class name goes to the lyric window.
std::unique_ptr<CUIObject> CLSPlayerWnd::CreateControl(std::u16string_view className) {
  if (EqualsNoCase(className, u"ListCtrl")) {
    auto list = std::make_unique<CPlaylistCtrl>(&player_);
    list->SetOwner(this);
    return list;
  }
  return CLyricShowWnd::CreateControl(className);
}

CUIObject* CLSPlayerWnd::AddPlaylist(std::u16string_view left, std::u16string_view top, std::u16string_view width,
                                     std::u16string_view height) {
  // The skin's template gives the list its colours and font; without one it has its own.
  CUIObject* made = CreateDynControl(u"ListCtrl", {}, kIdPlaylist, left, top, width, height);
  // When the skin has no template, the list is made directly and placed with the same formula
  // texts.
  if (!made) {
    std::unique_ptr<CUIObject> plain = CreateControl(u"ListCtrl");
    plain->SetId(kIdPlaylist);
    plain->SetProperty(u"left", left);
    plain->SetProperty(u"top", top);
    plain->SetProperty(u"width", width);
    plain->SetProperty(u"height", height);
    made = plain.get();
    AddControl(std::move(plain));
  }
  // A made control that is not a CPlaylistCtrl is returned as it is, with no column or rows.
  auto* list = ControlAs<CPlaylistCtrl>(made);
  if (!list) return made;
  // A single column, which the list's OnSize stretches to the control's width.
  list->AddColumn(Translate(u"Music"), 230);
  list->Refill();
  list->SetPlayingIndex(player_.GetCurrentIndex());
  return list;
}

bool CLSPlayerWnd::SetProperty(std::u16string_view name, std::u16string_view value) {
  // Only the skin's EnableVolumeSwitch is taken here; ApplyVolumeSwitch does nothing while it is
  // false.
  if (EqualsNoCase(name, u"EnableVolumeSwitch")) {
    volumeSwitch_ = IntValue(value) != 0;
    return true;
  }
  return CLyricShowWnd::SetProperty(name, value);
}

void CLSPlayerWnd::ClearSkin() {
  volumeSwitch_ = false;
  CLyricShowWnd::ClearSkin();
}

// The drag flag and the cached volume and second are reset, so the first Render and OnPosition
// write into the new skin's controls even when the values have not changed.
void CLSPlayerWnd::OnSkinApplied() {
  seekDragging_ = false;
  if (auto* volume = FindControlAs<IScrollBar>(kIdVolume)) {
    // Volume slider over 0..100, set to the player's current volume.
    volume->SetScrollInfo(0, 100, 0, player_.GetVolume(), 1);
  }
  volumeShown_ = -1;
  UpdateSongTexts();
  shownSecond_ = -1;  // the skin's text is new
  OnPosition(int32_t(player_.GetPosition()));
  presenter_.Refresh();
}

// ---- The work area ----

void CLSPlayerWnd::SetWorkAreaMode(int mode) {
  // Out-of-range modes become kAreaBoth. The mode is saved at once, then the area is rebuilt and
  // the list refilled, because AddPlaylist may have made a new list control.
  workAreaMode_ = mode >= kAreaLyrics && mode <= kAreaBoth ? mode : kAreaBoth;
  settings_.PutInt(keys::kWorkArea.section, keys::kWorkArea.key, workAreaMode_);
  LayoutWorkArea();
  RefillPlaylist();
  RepaintWindow(nullptr);
}

void CLSPlayerWnd::LayoutWorkArea() {
  // Lyrics only: any playlist and divider are removed and the base class lays out the lyrics
  // display.
  if (workAreaMode_ == kAreaLyrics) {
    for (uint32_t id : {uint32_t(kIdPlaylist), kIdDivider})
      if (CUIObject* c = FindControl(id)) RemoveControl(c, true);
    CLyricShowWnd::LayoutWorkArea();
    return;
  }
  // The display is removed first and added back only in the Both case, so the playlist mode shows
  // no lyrics.
  RemoveDisplay();
  for (uint32_t id : {uint32_t(kIdPlaylist), kIdDivider})
    if (CUIObject* c = FindControl(id)) RemoveControl(c, true);
  CSkinLPArea* area = WorkArea();
  if (!area) return;
  // The area's place is kept as formula texts, not numbers; the new controls get formulas built
  // from them, so they follow the window's size.
  const std::u16string l = area->LeftFormula().GetText(), t = area->TopFormula().GetText();
  const std::u16string w = area->WidthFormula().GetText(), h = area->HeightFormula().GetText();
  if (workAreaMode_ == kAreaPlaylist) {
    AddPlaylist(l, t, w, h);
    Relayout();
    return;
  }
  // Both: the playlist over the lyrics, with the skin's divider between them when it has one.
  const int32_t d = area->DivideImage().empty() ? 0 : area->DivideRect().Height();
  std::u16string half, lyricsTop, lyricsHeight;
  if (d > 0) {
    half = Format(u"(%s-%d)/2", h, d);
    std::unique_ptr<CUIObject> divider = CreateControl(u"Image");
    divider->SetProperty(u"left", l);
    divider->SetProperty(u"top", Format(u"%s+%s", t, half));
    divider->SetProperty(u"width", w);
    divider->SetProperty(u"height", IntToText(d));
    divider->SetProperty(u"image", area->DivideImage());
    const KzRect& r = area->DivideRect();
    divider->SetProperty(u"imageRect", Format(u"%d,%d,%d,%d", r.left, r.top, r.Width(), r.Height()));
    divider->SetProperty(u"BltMode", area->DivideBltMode());
    divider->SetId(kIdDivider);
    AddControl(std::move(divider));
    lyricsTop = Format(u"%s+%s+%d", t, half, d);
    lyricsHeight = Format(u"%s-%d-%s", h, d, half);
  } else {
    // Without a divider the playlist gets "(H)/2" from T, and the lyrics get "H-(H)/2" from
    // "T+(H)/2".
    half = Format(u"(%s)/2", h);
    lyricsTop = Format(u"%s+%s", t, half);
    lyricsHeight = Format(u"%s-%s", h, half);
  }
  AddPlaylist(l, t, w, half);
  AddDisplay(DisplayStyle(), l, lyricsTop, w, lyricsHeight);
  Relayout();
}

// ---- Commands ----

bool CLSPlayerWnd::HandleCommand(uint32_t id) {
  // The presenter gets first pick of every command id; only what it declines reaches the cases
  // below and then the lyric window.
  if (presenter_.Command(id)) return true;
  switch (id) {
    case kIdSeek:
      // The seek slider's own command seeks the player to the thumb's position; the volume
      // slider's goes through the presenter.
      if (auto* seek = FindControlAs<IScrollBar>(kIdSeek)) player_.SeekTo(seek->GetPos());
      return true;
    case kIdVolume:
      if (auto* volume = FindControlAs<IScrollBar>(kIdVolume)) presenter_.SetVolume(volume->GetPos());
      return true;
    case kIdLpSwitch:
    case kMenuShowLyricsPlaylist:
      // Cycles lyrics, playlist, both, lyrics, as 0, 1, 2 taken modulo 3.
      SetWorkAreaMode((workAreaMode_ + 1) % 3);
      return true;
    case kIdOpenMedia:
    case kIdPlOpenFile:  // the playlist's own buttons, where a skin puts them here
    case kMenuOpenFile:
      ChooseFiles(true);
      return true;
    case kIdPlOpenDir:
    case kMenuOpenFolder:
      ChooseFolder(true);
      return true;
    case kIdPlAddFile:
    case kMenuAddFile:
      ChooseFiles(false);
      return true;
    case kIdPlAddDir:
    case kMenuAddFolder:
      ChooseFolder(false);
      return true;
    case kMenuSleepTimer:
      EditSleepTimer();
      return true;
    // Counted as handled without any action, so these ids never reach the lyric window's handler.
    case kMenuPreferences:
    case kMenuSettings:
      return true;
    default:
      return CLyricShowWnd::HandleCommand(id);
  }
}

// Acts only when the skin enabled the switch. With useSeek the volume slider is shown and the
// increment, decrement and image controls are hidden; without it, the reverse.
void CLSPlayerWnd::ApplyVolumeSwitch(bool useSeek) {
  if (!volumeSwitch_) return;
  for (uint32_t id : {kIdVolInc, kIdVolDec, kIdVolImage}) SetControlShown(id, !useSeek);
  SetControlShown(kIdVolume, useSeek);
}

// Nothing happens without a dialogs provider. Cancelling the dialog changes nothing; accepting
// stores both values and starts or stops the countdown.
void CLSPlayerWnd::EditSleepTimer() {
  if (!dialogs_) return;
  CProfile& s = settings_;
  bool enabled = GetSetting(s, keys::kEnableSleepTimer) != 0;
  int32_t minutes = std::clamp(GetSetting(s, keys::kSleepMinutes), 1, 1000);
  if (!dialogs_->EditSleepTimer(this, enabled, minutes)) return;
  sleepMinutes_ = std::clamp(minutes, 1, 1000);
  s.PutInt(keys::kEnableSleepTimer.section, keys::kEnableSleepTimer.key, enabled ? 1 : 0);
  s.PutInt(keys::kSleepMinutes.section, keys::kSleepMinutes.key, sleepMinutes_);
  if (enabled) {
    // A sleepStart_ of 0 means the timer is not running, so a clock reading of 0 is stored as 1 to
    // keep it marked as running.
    sleepStart_ = std::max<uint64_t>(1, Now());
    SetTimer(kTimerSleep, kSleepCheckMs);
  } else {
    sleepStart_ = 0;
    KillTimer(kTimerSleep);
  }
}

// A clock set through SetClock takes the place of TickCount64.
uint64_t CLSPlayerWnd::Now() const { return clock_ ? clock_() : TickCount64(); }

// With replace, the player's list is cleared only after the dialog has returned files, so
// cancelling leaves the list as it was; the first file's folder becomes the next dialog's start
// folder.
void CLSPlayerWnd::ChooseFiles(bool replace) {
  if (!WindowSystem()) return;
  FileDialogParams p;
  p.title = Translate(replace ? u"Open File" : u"Add File");
  for (const auto& [text, patterns] : kMediaFilters) p.filters.push_back({Translate(text), patterns});
  p.folder = GetSettingText(settings_, keys::kLastOpenDir);
  p.multiple = true;
  const std::vector<std::u16string> files = WindowSystem()->FileDialogs().OpenFiles(this, p);
  if (files.empty()) return;
  settings_.PutString(keys::kLastOpenDir.section, keys::kLastOpenDir.key, FolderOf(files.front()));
  if (replace) player_.ClearPlaylist();
  // The result of AddPaths is passed on as the first added index.
  AfterListChanged(replace, app_.AddPaths(files));
}

void CLSPlayerWnd::ChooseFolder(bool replace) {
  if (!WindowSystem()) return;
  FileDialogParams p;
  p.title = Translate(replace ? u"Open Folder" : u"Add Folder");
  p.folder = GetSettingText(settings_, keys::kLastOpenDir);
  const std::u16string folder = WindowSystem()->FileDialogs().ChooseFolder(this, p);
  if (folder.empty()) return;
  settings_.PutString(keys::kLastOpenDir.section, keys::kLastOpenDir.key, folder);
  if (replace) player_.ClearPlaylist();
  // The first added index is the count before adding; if the count did not grow, -1 is passed and
  // the current list's changed flag is left alone.
  const int32_t before = player_.PlaylistCount();
  player_.AddFolder(folder, GetSetting(settings_, keys::kAddIncSubFolder) != 0);
  const bool added = player_.PlaylistCount() > before;
  if (added) app_.CurrentList().changed = true;
  AfterListChanged(replace, added ? before : -1);
}

// A drop never replaces the list, and the drop point is not used.
void CLSPlayerWnd::OnDropFiles(const std::vector<std::u16string>& paths, int32_t x, int32_t y) {
  AfterListChanged(false, app_.AddPaths(paths));
}

// RefillPlaylist runs first, so the list shows the new rows before playback starts. Example: 5
// songs playing and two added gives firstAdded 5, and nothing starts unless the list was replaced.
void CLSPlayerWnd::AfterListChanged(bool replaced, int32_t firstAdded) {
  RefillPlaylist();
  // A new list starts; added songs start when nothing plays.
  if (firstAdded >= 0 && (replaced || player_.GetState() == PlayState::kStopped)) {
    player_.PlayIndex(firstAdded);
    presenter_.Refresh();
  }
}

// ---- Sliders ----

void CLSPlayerWnd::OnControlNotify(const INotifyObj& notification, intptr_t argument) {
  // Activation from the playlist (Enter or a double-click) plays that row; a negative argument,
  // meaning no selected row, is ignored.
  if (const auto* list = NotifyAs<CPlaylistCtrlNotify>(notification)) {
    if (list->GetCode() == CPlaylistCtrlNotify::kActivate && argument >= 0) {
      player_.PlayIndex(int32_t(argument));
      presenter_.Refresh();
    }
    return;
  }
  const auto* n = NotifyAs<CSkinSeekCtrlEventNotify>(notification);
  if (!n || n->id != kIdSeek) return;
  // Any other event from the seek control ends the drag, so OnPosition moves the slider again.
  seekDragging_ = n->code == CSkinSeekCtrl::kDragStarted;
}

// While the thumb is dragged, the presenter shows the target time and the lyrics jump to it; the
// player seeks only when the slider sends its command.
void CLSPlayerWnd::OnVScroll(ScrollNotifyCode code, int32_t position, IScrollBar* bar) {
  if (!bar) return;
  if (bar->GetId() == kIdVolume) {
    presenter_.SetVolume(position);
  } else if (bar->GetId() == kIdSeek && seekDragging_) {
    presenter_.ShowSeekTarget(position);
    // The lyrics follow the thumb.
    ShowPosition(position);
  }
}

// ---- Texts ----

void CLSPlayerWnd::SetText(uint32_t id, std::u16string_view text) {
  // Missing controls and unchanged texts are skipped, so frequent Render calls repaint only what
  // changed.
  CUIObject* c = FindControl(id);
  if (!c || c->Text() == text) return;
  c->SetText(text);
  c->Invalidate();
}

void CLSPlayerWnd::UpdateSongTexts() {
  // Resets the seek slider to position 0 over the range 0..SongLength() in milliseconds.
  if (auto* seek = FindControlAs<IScrollBar>(kIdSeek)) seek->SetScrollInfo(0, presenter_.SongLength(), 0, 0, 10);
}

// The player's one clock: the position text, the seek slider and the lyrics follow it (the slider
// and the lyrics follow the thumb instead while it is dragged).
void CLSPlayerWnd::OnPosition(int32_t ms) {
  // The clock ticks up to a hundred times a second; the text changes once.
  if (const int32_t second = ms / 1000; second != shownSecond_) {
    // Example: ms 125400 gives second 125, shown as "02:05".
    shownSecond_ = second;
    SetText(kIdPosText, Format(u"%02d:%02d", second / 60, second % 60));
  }
  // During a drag, the slider and the lyrics stay where the thumb put them.
  if (seekDragging_) return;
  if (auto* seek = FindControlAs<IScrollBar>(kIdSeek)) seek->SetPos(ms, true);
  ShowPosition(ms);
}

void CLSPlayerWnd::Render(const PlayerShown& shown) {
  SetButtonChecked(kIdPlayPause, shown.playing);
  SetButtonChecked(kIdShuffle, shown.shuffle);
  SetButtonChecked(kIdRepeat, shown.repeat);
  SetText(kIdTitleText, shown.title);
  SetText(kIdVolText, shown.volumeText);
  SetText(kIdInfoText, shown.infoLine);
  // The slider is moved only when the volume changes; volumeShown_ set to -1 forces the first
  // move.
  if (shown.volume != volumeShown_) {
    volumeShown_ = shown.volume;
    if (auto* slider = FindControlAs<IScrollBar>(kIdVolume)) slider->SetPos(shown.volume, true);
  }
  // A volume-seek change from the presenter is saved here, while the control switch is applied on
  // every render.
  if (shown.volumeSeek != useVolumeSeek_) {
    useVolumeSeek_ = shown.volumeSeek;
    settings_.PutInt(keys::kUseVolumeSeek.section, keys::kUseVolumeSeek.key, useVolumeSeek_ ? 1 : 0);
  }
  ApplyVolumeSwitch(shown.volumeSeek);
}

void CLSPlayerWnd::RestartInfoPeriod() { SetTimer(kTimerInfo, CPlayerPresenter::kInfoPeriodMs); }

void CLSPlayerWnd::ShowTempMessage(std::u16string_view text) { presenter_.ShowNotice(text); }

// ---- Timers ----

void CLSPlayerWnd::OnTimer(uint32_t id) {
  switch (id) {
    case kTimerInfo:
      presenter_.OnInfoPeriod();
      break;
    case kTimerSleep:
      // Example: with 30 minutes set, playback stops once 1,800,000 ms have passed since
      // sleepStart_; stopping also kills the timer, so each start fires at most once.
      if (sleepStart_ && Now() - sleepStart_ >= uint64_t(sleepMinutes_) * 60000) {
        player_.Stop();
        sleepStart_ = 0;
        KillTimer(kTimerSleep);
        presenter_.Refresh();
      }
      break;
    default:
      CLyricShowWnd::OnTimer(id);
      break;
  }
}

// ---- Keys ----

void CLSPlayerWnd::OnKeyDown(uint32_t key, uint32_t flags) {
  // The editing style's own keys (Esc, F7, F12, Ctrl+S...) are its while it is shown: no shortcut
  // takes them.
  auto* edit = DisplayStyle() == kStyleEdit ? ControlAs<CLyricShowSimpleEditObj>(Display()) : nullptr;
  // In the edit style the editor may consume the key first. Otherwise a key the presenter maps
  // runs as a command, and only unmapped keys reach the base class.
  if (edit && edit->TakeKey(key, flags)) return;
  if (const uint32_t command = presenter_.KeyCommand(key, flags)) {
    OnCommand(command);
    return;
  }
  CLyricShowWnd::OnKeyDown(key, flags);
  // The base handler can leave the window uncreated; then the display is not touched.
  if (!IsCreated()) return;
  // The display moves the lyrics with the arrows up and down, unless the skin's key routing gave
  // it the key already.
  CLyricShowObj* show = Display();
  // Forwarded only when the display lacks focus, since a focused display already got the key, and
  // only the up and down arrows unless the editor is shown, which gets every key.
  if (show && FocusedControl() != show && (edit || key == kVkUp || key == kVkDown)) show->OnKeyDown(key, flags);
}

// ---- ILyricEditHost ----

void CLSPlayerWnd::Seek(int32_t playMs) { player_.SeekTo(playMs); }
// Goes through the presenter, the same way the play button's command does.
void CLSPlayerWnd::PlayPause() { presenter_.Command(kIdPlayPause); }
int32_t CLSPlayerWnd::PlayPosition() const { return int32_t(player_.GetPosition()); }
int32_t CLSPlayerWnd::SongLength() const { return app_.SongLength(); }

// ---- Position poll and menu ----

void CLSPlayerWnd::OnDisplayTimingChanged() {
  // A display that needs fine timing forces poll rate 2. Otherwise the lyrics display option maps
  // 1 to 2, 2 or 3 to 1, and anything else to 0.
  CLyricShowObj* show = Display();
  if (show && show->NeedsFineTiming()) {
    player_.SetPollRate(2);
    return;
  }
  const int option = GetSetting(settings_, keys::kLyricsDisplayOpt);
  player_.SetPollRate(option == 1 ? 2 : option == 2 || option == 3 ? 1 : 0);
}

void CLSPlayerWnd::FillMenuState(MainMenuState& state) const {
  CLyricShowWnd::FillMenuState(state);
  state.shuffle = player_.GetShuffle();
  state.repeat = player_.GetRepeat();
  // The sleep timer shows as on while sleepStart_ is set.
  state.sleepTimer = sleepStart_ != 0;
}

}  // namespace cz
