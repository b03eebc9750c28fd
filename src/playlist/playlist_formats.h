// The playlist formats over bytes: the entries each file names, and the M3U text we write.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cz {

enum class PlaylistKind { kNone, kM3u, kPls, kWpl };
// By the path's ending, without regard to case.
PlaylistKind PlaylistKindOf(std::u16string_view path);

// The entries as written in the file, in order; nullopt when the file is not of the format.
// failure, when given, receives the reason the log names ("header", "parse", "field: body", ...).
std::vector<std::u16string> ParseM3u(std::string_view bytes);
std::vector<std::u16string> ParsePls(std::string_view bytes);
std::optional<std::vector<std::u16string>> ParseWpl(std::string_view bytes, std::string* failure = nullptr);

// An entry as a path on this system: backslashes become '/', "file://" is dropped, relative
// entries follow the playlist's folder (with its trailing '/'); URLs stay as they are.
std::u16string ResolvePlaylistEntry(std::u16string_view folder, std::u16string_view entry);

struct M3uEntry {
  std::u16string path;
  std::u16string title;
  int32_t lengthMs = -1;  // -1: unknown
};
// UTF-8, "#EXTM3U" then "#EXTINF:SECONDS,TITLE" and the path for each entry.
std::string FormatM3u(const std::vector<M3uEntry>& entries);

}  // namespace cz
