// Playlist files and the engine's list: reading into it, writing it as M3U, the current list's
// file, the recently used lists and the list to restore at the next start.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/vaaradov.h"

namespace cz {

inline constexpr char16_t kDefPlaylistName[] = u"DefPlaylist.m3u";
inline constexpr char16_t kRecentPlaylistsFile[] = u"RecentPl.ini";
inline constexpr size_t kRecentPlaylistsKept = 6;

// Appends the file's entries (paths mapped to this system) to list; false, with a log line, when
// the file can't be read or is of no known kind.
bool ReadPlaylistFile(engine::IVAradov& engine, engine::IPlaylist& list, std::u16string_view path);
// Writes list as M3U to path whatever its ending; false when the file can't be written.
bool WritePlaylistFile(engine::IPlaylist& list, std::u16string_view path);

// "Artist - Title", the title alone, or the file name without its extension.
std::u16string DisplayText(engine::IMedia& media);

// The file the list is read from and saved to, and whether the list differs from it.
struct CurrentPlaylist {
  std::u16string path;
  bool changed = false;
};
// Saves the list to current.path, which becomes an ".m3u" name first when it is not one (an M3U
// text never overwrites a PLS or WPL file); on success remembers it as recent and as
// "Latest Playlist".
bool SaveCurrentPlaylist(engine::IPlaylist& list, CurrentPlaylist& current);

std::vector<std::u16string> ReadRecentPlaylists();
void RememberRecentPlaylist(std::u16string_view path);

// AppDir + "untitled playlist.m3u", or the first free numbered one.
std::u16string UntitledPlaylistName();
// "Latest Playlist", else a fresh untitled name.
std::u16string LatestPlaylistPath();

}  // namespace cz
