// CCadenzoMain's start-up, the files a start hands over, and the end of a run.
#include "app/cadenzo_main.h"

#include "base/format.h"
#include "base/text.h"
#include "platform/app_paths.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "playlist/playlist_formats.h"
#include "runtime/log.h"
#include "settings/settings_keys.h"
#include "update/version_update.h"

namespace cz {
namespace {

constexpr int32_t kCrashesBeforeReset = 2;
constexpr int32_t kInetNever = 3;  // "InetConnect": never connect

// The files of a command line: options (beginning with '-', until a "--") are dropped; on this
// system '/' begins a path.
std::vector<std::u16string> FilesOf(const std::vector<std::u16string>& args) {
  std::vector<std::u16string> files;
  bool optionsEnded = false;
  for (const auto& a : args) {
    if (!optionsEnded && a == u"--") optionsEnded = true;
    else if (a.empty() || (!optionsEnded && a.front() == u'-')) continue;
    else files.push_back(a);
  }
  return files;
}

}  // namespace

int32_t CCadenzoMain::CountStart(CProfile& settings, const std::u16string& folder) {
  int32_t count = settings.GetInt(keys::kQuitNOk.section, keys::kQuitNOk.key, keys::kQuitNOk.intDefault) + 1;
  if (count > kCrashesBeforeReset) {
    // Two runs in a row ended without a clean exit: the search databases may be what breaks them.
    DeleteFile(folder + u"dbCacheSearch.db");
    DeleteFile(folder + u"dbString.db");
    count = 1;
  }
  settings.PutInt(keys::kQuitNOk.section, keys::kQuitNOk.key, count);
  return count;
}

bool CCadenzoMain::Init(IAppWindow& window, CPlayer& player, const std::vector<std::u16string>& args, MessageLoop& loop,
                        std::shared_ptr<PlayerEngine> engine) {
  CLog::Instance().Start(u"log.txt");
  if (!settings_) settings_ = &AppSettings();
  CProfile& settings = *settings_;
  SetSystemCodePage(GetSetting(settings, keys::kSystemCodePage));
  appWindow_ = &window;
  player_ = &player;
  runLoop_ = &loop;
  running_ = true;
  const ProgramVersion v = OwnVersion();
  version_ = Format(u"Cadenzo %d.%d.%d", v.major, v.minor, v.build);
  CountStart(settings, AppDir());

  player.Init(loop, std::move(engine));
  Attach(loop, player);
  if (!window.CreateMainWindow()) {  // the window logged why
    Detach();
    player.Shutdown();
    running_ = false;
    return false;
  }
  online_.Start(loop);

  if (!TakeArguments(args)) {
    RestoreLatestPlaylist();
    if (GetSetting(settings, keys::kStartPlayAtStartup) != 0) window.PlayPauseCommand();
  }
  // The version file comes through the download manager's thread; its answer through the window.
  if (GetSetting(settings, keys::kInetConnect) != kInetNever && online_.Started()) {
    update_ = std::make_unique<CVersionUpdate>(versionView_);
    update_->CheckIfDue(online_.Downloads());
  }
  return true;
}

void CCadenzoMain::RestoreLatestPlaylist() {
  current_ = {LatestPlaylistPath(), false};
  player_->LoadPlaylistFile(current_.path, true);
  if (player_->PlaylistCount() > 0) player_->SetCurrentIndex(GetSetting(*settings_, keys::kNowPlaying));
  appWindow_->RefillPlaylist();
}

bool CCadenzoMain::TakeArguments(const std::vector<std::u16string>& args) {
  if (!player_) return false;
  const std::vector<std::u16string> files = FilesOf(args);
  if (files.empty()) return false;
  if (files.size() == 1 && EndsWithNoCase(files.front(), u".m3u")) {
    player_->SavePlaylist(current_);
    current_ = {files.front(), false};
  } else {
    current_ = {AppDir() + kDefPlaylistName, true};
  }
  // The new list starts from its first entry, not under a song of the old one still playing.
  player_->Stop();
  player_->ClearPlaylist();
  for (const auto& f : files) AddPath(f);
  if (player_->PlaylistCount() > 0) player_->SetCurrentIndex(0);
  appWindow_->RefillPlaylist();
  appWindow_->PlayPauseCommand();
  return true;
}

int32_t CCadenzoMain::AddPaths(const std::vector<std::u16string>& paths) {
  if (!player_) return -1;
  const int32_t before = player_->PlaylistCount();
  for (const auto& p : paths) AddPath(p);
  if (player_->PlaylistCount() == before) return -1;
  current_.changed = true;
  return before;
}

void CCadenzoMain::AddPath(const std::u16string& path) {
  if (FolderExists(path)) player_->AddFolder(path, true);
  else player_->AddFile(path);
}

void CCadenzoMain::EndRun() {
  if (!running_ || !player_) return;
  player_->Stop();
  player_->SavePlaylist(current_);
  CProfile& settings = *settings_;
  if (player_->Initialized()) {
    settings.PutInt(keys::kVolume.section, keys::kVolume.key, player_->GetVolume());
    settings.PutInt(keys::kBalance.section, keys::kBalance.key, player_->GetBalance());
    settings.PutInt(keys::kNowPlaying.section, keys::kNowPlaying.key, player_->GetCurrentIndex());
    settings.PutInt(keys::kShuffle.section, keys::kShuffle.key, player_->GetShuffle() ? 1 : 0);
    settings.PutInt(keys::kRepeat.section, keys::kRepeat.key, player_->GetRepeat() ? 1 : 0);
  }
  appWindow_->StopAndStoreState();
  Shutdown();
  if (quit_) quit_();
  else if (runLoop_) runLoop_->Quit(0);
}

void CCadenzoMain::Shutdown() {
  // A cancel does not keep the program running.
  lyrics_.OfferSave();
  running_ = false;
  Detach();
  LocalSearch().SaveAssociations();
  online_.Stop();  // the downloads and searches joined, the search databases closed
  update_.reset();
  player_->Shutdown();
  settings_->PutInt(keys::kQuitNOk.section, keys::kQuitNOk.key, 0);
  CLog::Instance().Close();
}

}  // namespace cz
