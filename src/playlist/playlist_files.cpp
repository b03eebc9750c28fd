/*
 * Moves lists between playlist files and the engine's list. Reading resolves each entry against
 * the playlist's folder and appends it. Writing turns each entry into an M3U line with its display
 * text and length. Saving the current list also records it in the recent-lists INI file and in the
 * settings as the latest list. The recent lists live in RecentPl.ini under AppDir as a Count plus
 * Pl0, Pl1 and so on, newest first.
 */
#include "playlist/playlist_files.h"

#include "platform/app_paths.h"
#include "platform/files.h"
#include "base/text.h"
#include "playlist/playlist_formats.h"
#include "runtime/log.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"

namespace cz {
namespace {

using engine::IMedia;
using engine::Ref;

// 256 << 20 bytes (256 MiB) is the most ReadWholeFile is allowed to read.
constexpr uint64_t kPlaylistSizeLimit = 256u << 20;

// An entry the engine can't make media from, or can't insert, is logged and skipped; the rest
// still go in, at the end of the list.
void AddEntries(engine::IVAradov& engine, engine::IPlaylist& list, std::u16string_view playlistPath,
                const std::vector<std::u16string>& entries) {
  const std::u16string folder = FolderOf(playlistPath);
  for (const auto& entry : entries) {
    Ref<IMedia> media = engine.NewMedia(ResolvePlaylistEntry(folder, entry));
    if (!media) {
      CZ_LOG_FAILURE(u"playList->NewMedia FAILED!");
      continue;
    }
    if (list.InsertItem(-1, media.get()) != kOk) CZ_LOG_FAILURE(u"playList->InsertItem FAILED!");
  }
}

// "a.m3u" stays as it is; "a.pls" or "a.m3u8" become "a.m3u"; "a.txt" becomes "a.txt.m3u", so a
// file of another kind is never overwritten.
std::u16string AsM3uPath(std::u16string_view path) {
  if (EndsWithNoCase(path, u".m3u")) return std::u16string(path);
  const std::u16string ext = ExtensionOf(path);
  if (PlaylistKindOf(path) != PlaylistKind::kNone)
    return std::u16string(path.substr(0, path.size() - ext.size())) + u".m3u";
  return std::u16string(path) + u".m3u";
}

}  // namespace

bool ReadPlaylistFile(engine::IVAradov& engine, engine::IPlaylist& list, std::u16string_view path) {
  // The kind comes from the name's ending alone, before any bytes are read.
  const PlaylistKind kind = PlaylistKindOf(path);
  if (kind == PlaylistKind::kNone) {
    CZ_LOG_FAILURE(u"Not supported playlist: %s", std::u16string(path));
    return false;
  }
  std::string bytes;
  if (const Result r = ReadWholeFile(path, bytes, kPlaylistSizeLimit); r != kOk) {
    CZ_LOG_FAILURE(u"Can't read playlist: %s", std::u16string(path));
    return false;
  }
  switch (kind) {
    case PlaylistKind::kM3u:
      AddEntries(engine, list, path, ParseM3u(bytes));
      return true;
    case PlaylistKind::kPls:
      AddEntries(engine, list, path, ParsePls(bytes));
      return true;
    case PlaylistKind::kWpl: {
      std::string failure;
      // A WPL that fails to parse reports which step failed through failure, and nothing is
      // appended.
      const auto entries = ParseWpl(bytes, &failure);
      if (!entries) {
        CZ_LOG_FAILURE(u"Unknown wmp file format(" + Utf8ToUtf16(failure) + u"): %s", std::u16string(path));
        return false;
      }
      AddEntries(engine, list, path, *entries);
      return true;
    }
    case PlaylistKind::kNone:
      break;
  }
  return false;
}

// An artist with an empty title still gives "Artist - ". The last fallback strips the extension,
// so /m/song.mp3 shows as "song".
std::u16string DisplayText(IMedia& media) {
  std::u16string artist, title;
  media.GetArtist(artist);
  media.GetTitle(title);
  if (!artist.empty()) return artist + u" - " + title;
  if (!title.empty()) return title;
  std::u16string name = FileNameOf(media.Path());
  const std::u16string ext = ExtensionOf(name);
  return name.substr(0, name.size() - ext.size());
}

bool WritePlaylistFile(engine::IPlaylist& list, std::u16string_view path) {
  std::vector<M3uEntry> entries;
  const int32_t count = list.GetCount();
  entries.reserve(static_cast<size_t>(std::max(count, 0)));
  // Entries whose item or path can't be read are left out rather than written blank.
  for (int32_t i = 0; i < count; ++i) {
    Ref<IMedia> media;
    if (list.GetItem(i, media) != kOk || !media) continue;
    std::u16string itemPath;
    if (media->GetPath(itemPath) != kOk) continue;
    entries.push_back({std::move(itemPath), DisplayText(*media), media->GetMediaLength()});
  }
  if (const Result r = ReplaceFile(path, FormatM3u(entries)); r != kOk) {
    CZ_LOG_FAILURE(u"Can't write playlist: %s", std::u16string(path));
    return false;
  }
  return true;
}

bool SaveCurrentPlaylist(engine::IPlaylist& list, CurrentPlaylist& current) {
  // The rewritten path is kept even when the write fails, so a later save goes to the .m3u name;
  // changed stays true on failure.
  current.path = AsM3uPath(current.path);
  if (!WritePlaylistFile(list, current.path)) return false;
  current.changed = false;
  RememberRecentPlaylist(current.path);
  AppSettings().PutString(keys::kLatestPlaylist.section, keys::kLatestPlaylist.key, current.path);
  return true;
}

namespace {

// Reading stops at the first empty slot even when Count is larger, and paths whose files are gone
// are dropped from the result.
std::vector<std::u16string> ReadRecentFrom(CProfile& ini) {
  std::vector<std::u16string> paths;
  const int32_t count = ini.GetInt(u"RecentPl", u"Count", 0);
  for (int32_t i = 0; i < count; ++i) {
    std::u16string p = ini.GetString(u"RecentPl", u"Pl" + IntToText(i), u"");
    if (p.empty()) break;
    if (FileExists(p)) paths.push_back(std::move(p));
  }
  return paths;
}

}  // namespace

std::vector<std::u16string> ReadRecentPlaylists() {
  CProfile ini;
  ini.Open(std::u16string(AppDir()) + kRecentPlaylistsFile, u"RecentPl");
  return ReadRecentFrom(ini);
}

void RememberRecentPlaylist(std::u16string_view path) {
  CProfile ini;
  ini.Open(std::u16string(AppDir()) + kRecentPlaylistsFile, u"RecentPl");
  std::vector<std::u16string> paths = ReadRecentFrom(ini);
  // Paths on this system differ by case, so only the same path is the same list.
  for (const auto& p : paths)
    if (p == path) return;
  // The new path goes first. At most kRecentPlaylistsKept paths are written, skipping any whose
  // file no longer exists, so with six already stored the oldest is pushed out. Count bounds later
  // reads, so stale slots past it are ignored.
  paths.insert(paths.begin(), std::u16string(path));
  int32_t written = 0;
  for (const auto& p : paths) {
    if (written == static_cast<int32_t>(kRecentPlaylistsKept)) break;
    if (!FileExists(p)) continue;
    ini.PutString(u"RecentPl", u"Pl" + IntToText(written), p);
    ++written;
  }
  ini.PutInt(u"RecentPl", u"Count", written);
}

std::u16string UntitledPlaylistName() {
  std::u16string name = AppDir() + u"untitled playlist.m3u";
  // At most 100 numbered names are tried, from "untitled playlist 0.m3u" to "untitled playlist
  // 99.m3u".
  for (int i = 0; i < 100 && FileExists(name); ++i) name = AppDir() + u"untitled playlist " + IntToText(i) + u".m3u";
  return name;
}

std::u16string LatestPlaylistPath() {
  // An empty setting means no list has been saved yet.
  std::u16string p = AppSettings().GetString(keys::kLatestPlaylist.section, keys::kLatestPlaylist.key, u"");
  return p.empty() ? UntitledPlaylistName() : p;
}

}  // namespace cz
