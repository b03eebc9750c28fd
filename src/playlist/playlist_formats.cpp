/*
 * Parses and writes playlist text. M3U is read line by line, PLS as the [playlist] section of an
 * INI text, and WPL as XML once its header is swapped for an XML declaration. M3U and PLS bytes
 * are decoded with encoding detection. ResolvePlaylistEntry turns entries into paths: it decodes
 * file URLs, keeps other URLs and joins relative names to the list's folder. FormatM3u writes the
 * extended M3U form with an #EXTINF line before each path.
 */
#include "playlist/playlist_formats.h"

#include <algorithm>

#include "platform/codepage.h"
#include "base/text.h"
#include "settings/ini_text.h"
#include "xml/simple_xml.h"

namespace cz {
namespace {

constexpr std::string_view kWplDeclaration = "<?wpl version=\"1.0\"?>";
constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding='UTF-8'?>";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Only CR, LF and space are trimmed; tabs and leading blanks stay part of the entry.
bool IsTrailingBlank(char16_t c) { return c == u'\r' || c == u'\n' || c == u' '; }

// One value of an INI text the way the settings read it, or empty.
std::u16string IndexValue(const ini::Index& index, std::u16string_view section, std::u16string_view key) {
  // Sections and keys are looked up folded, so "PlayList" and "file1" match too.
  const auto s = index.find(FoldCase(section));
  if (s == index.end()) return {};
  const auto k = s->second.find(FoldCase(key));
  return k == s->second.end() ? std::u16string() : k->second;
}

bool HasScheme(std::u16string_view entry) {
  const size_t colon = entry.find(u"://");
  if (colon == std::u16string_view::npos || colon < 2) return false;
  return std::all_of(entry.begin(), entry.begin() + static_cast<std::ptrdiff_t>(colon),
                     [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// A file URL's path: %XX escapes are bytes of UTF-8 (or of the file system's own names).
std::u16string DecodeFileUrl(std::u16string_view rest) {
  std::string bytes;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == u'%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2])));
      i += 2;
    } else {
      bytes += NativePath(rest.substr(i, 1));
    }
  }
  return PathFromNative(bytes);
}

// Line breaks in a title become spaces, so the title can't split its #EXTINF line.
std::u16string OneLine(std::u16string_view text) {
  std::u16string s(text);
  std::replace_if(
      s.begin(), s.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
  return s;
}

}  // namespace

// Matched case-insensitively; ".m3u8" is read as M3U as well.
PlaylistKind PlaylistKindOf(std::u16string_view path) {
  if (EndsWithNoCase(path, u".m3u") || EndsWithNoCase(path, u".m3u8")) return PlaylistKind::kM3u;
  if (EndsWithNoCase(path, u".pls")) return PlaylistKind::kPls;
  if (EndsWithNoCase(path, u".wpl")) return PlaylistKind::kWpl;
  return PlaylistKind::kNone;
}

std::vector<std::u16string> ParseM3u(std::string_view bytes) {
  // Lists are read whether or not they begin with "#EXTM3U": most players write plain lists.
  const std::u16string text = DecodeForeignText(bytes, Legacy::Detect).text;
  std::vector<std::u16string> entries;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string_view line(text.data() + start, end - start);
    start = end + 1;
    while (!line.empty() && IsTrailingBlank(line.back())) line.remove_suffix(1);
    // Blank lines and all '#' lines, #EXTINF included, are skipped, so only paths remain.
    if (line.empty() || line.front() == u'#') continue;
    entries.emplace_back(line);
  }
  return entries;
}

std::vector<std::u16string> ParsePls(std::string_view bytes) {
  const ini::Index index = ini::BuildIndex(DecodeForeignText(bytes, Legacy::Detect).text);
  const auto section = index.find(FoldCase(u"playlist"));
  if (section == index.end()) return {};
  // No more entries than the section has keys, whatever the count claims.
  const int64_t count = std::min<int64_t>(ParseLeadingInt(IndexValue(index, u"playlist", u"NumberOfEntries")),
                                          static_cast<int64_t>(section->second.size()));
  std::vector<std::u16string> entries;
  // Keys are File1 to FileN, counting from 1, and empty values are skipped.
  for (int64_t i = 1; i <= count; ++i) {
    std::u16string value = IndexValue(index, u"playlist", u"File" + IntToText(i));
    if (!value.empty()) entries.push_back(std::move(value));
  }
  return entries;
}

std::optional<std::vector<std::u16string>> ParseWpl(std::string_view bytes, std::string* failure) {
  const auto fail = [&](const char* why) -> std::optional<std::vector<std::u16string>> {
    if (failure) *failure = why;
    return std::nullopt;
  };
  if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
  // The header must match the WPL declaration exactly; it is then replaced by an XML declaration
  // so that the XML parser accepts the text.
  if (!bytes.starts_with(kWplDeclaration)) return fail("header");
  std::string text(kXmlDeclaration);
  text.append(bytes.substr(kWplDeclaration.size()));
  CSimpleXML xml;
  if (!xml.LoadBuffer(text) || !xml.Root()) return fail("parse");
  const XMLNode* root = xml.Root();
  if (root->name() != u"smil") return fail("field: smil");
  const XMLNode* body = root->FindChild(u"body");
  if (!body) return fail("field: body");
  const XMLNode* seq = body->FindChild(u"seq");
  if (!seq) return fail("field: seq");
  std::vector<std::u16string> entries;
  // Only media elements with a non-empty src are taken, in document order; other children are
  // ignored.
  for (const auto& child : seq->children()) {
    if (!child->IsElement() || child->name() != u"media") continue;
    const std::u16string& src = child->GetAttribute(u"src");
    if (!src.empty()) entries.push_back(src);
  }
  return entries;
}

std::u16string ResolvePlaylistEntry(std::u16string_view folder, std::u16string_view entry) {
  // "file://localhost/x" names /x; a URL without a path stays as written and fails when played.
  if (StartsWithNoCase(entry, u"file://")) {
    std::u16string_view rest = entry.substr(7);
    if (const size_t slash = rest.find(u'/'); slash != std::u16string_view::npos)
      return DecodeFileUrl(rest.substr(slash));
    return std::u16string(entry);
  }
  if (HasScheme(entry)) return std::u16string(entry);
  std::u16string path(entry);
  // Backslashes become slashes. Absolute paths, drive-letter paths and entries with no folder are
  // returned as they stand; anything else is joined to the folder.
  std::replace(path.begin(), path.end(), u'\\', u'/');
  const bool drive = path.size() >= 2 && path[1] == u':';
  if (folder.empty() || path.starts_with(u'/') || drive) return path;
  return std::u16string(folder) + path;
}

std::string FormatM3u(const std::vector<M3uEntry>& entries) {
  std::string out = "#EXTM3U\n";
  for (const auto& e : entries) {
    // A path with a line break can't stand on a line of its own.
    if (e.path.find_first_of(u"\r\n") != std::u16string::npos) continue;
    // Lengths are rounded to the nearest second (1499 ms gives 1 and 1500 gives 2); a negative
    // length is written as -1.
    const int64_t seconds = e.lengthMs < 0 ? -1 : (int64_t{e.lengthMs} + 500) / 1000;
    out += "#EXTINF:" + std::to_string(seconds) + "," + Utf16ToUtf8(OneLine(e.title)) + "\n";
    out += NativePath(e.path) + "\n";
  }
  return out;
}

}  // namespace cz
