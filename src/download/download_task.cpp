/*
 * Derives the names and addresses a download uses: a safe file name from a URL or server text,
 * free numbered paths on disk, and the host, port and path of an http URL.
 */
#include "download/download_task.h"

#include <sys/stat.h>

#include "platform/codepage.h"
#include "platform/files.h"
#include "base/text.h"
#include "base/format.h"

namespace cz {
namespace {

// Room is left for "(n)" and the working name's ".@m@" within the 255 bytes of a file name.
constexpr size_t kMaxNameBytes = 200;

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool RefusedInName(char16_t c) {
  return c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|';
}

size_t Utf8Length(std::u16string_view s) { return Utf16ToUtf8(s).size(); }

// Shortens the part before the extension until the whole name fits.
std::u16string CutToFit(std::u16string name) {
  // Length is measured in UTF-8 bytes, the unit of the limit. An extension of up to 16 characters,
  // dot included, is kept: a 300-byte name ending ".lrc" loses characters from its base until base
  // plus ".lrc" is at most 200 bytes.
  if (Utf8Length(name) <= kMaxNameBytes) return name;
  const size_t dot = name.rfind(u'.');
  std::u16string ext = (dot != std::u16string::npos && name.size() - dot <= 16) ? name.substr(dot) : u"";
  std::u16string base = name.substr(0, name.size() - ext.size());
  while (!base.empty() && Utf8Length(base) + Utf8Length(ext) > kMaxNameBytes) {
    base.pop_back();
    // A high surrogate left at the end lost its pair to the pop above, so it goes too.
    if (!base.empty() && base.back() >= 0xD800 && base.back() < 0xDC00) base.pop_back();
  }
  return base + ext;
}

}  // namespace

std::u16string PercentDecode(std::u16string_view text) {
  std::u16string out;
  std::string bytes;  // a run of decoded bytes, read together so multi-byte characters stay whole
  auto flush = [&] {
    // Links made on this platform escape UTF-8; other bytes are the system code page's.
    if (!bytes.empty()) out += IsValidUtf8(bytes) ? Utf8ToUtf16(bytes) : DecodeCodePage(0, bytes);
    bytes.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    // Both hex digits must exist; "%E4%B8%AD" collects three bytes that flush decodes together as
    // one character, while a lone "%" or "%zz" is copied as text.
    if (text[i] == u'%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      bytes += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
      continue;
    }
    flush();
    out += text[i];
  }
  flush();
  return out;
}

std::u16string CleanServerFileName(std::u16string_view name) {
  const std::u16string decoded = PercentDecode(name);
  std::u16string_view last(decoded);
  if (const size_t cut = last.find_last_of(u"/\\"); cut != std::u16string_view::npos) last.remove_prefix(cut + 1);
  std::u16string out;
  for (char16_t c : last) {
    if (c < 0x20 || c == 0x7F) continue;
    out += RefusedInName(c) ? u'_' : c;
  }
  // " ..hidden " becomes "hidden"; a decoded "../etc" has already lost its "../" to the cut above.
  size_t lead = 0;
  while (lead < out.size() && (out[lead] == u'.' || out[lead] == u' ')) ++lead;
  out.erase(0, lead);
  while (!out.empty() && out.back() == u' ') out.pop_back();
  return CutToFit(std::move(out));
}

void DownloadTask::SetDirectory(std::u16string_view directory) {
  flags |= kTaskDirGiven;
  std::u16string dir(directory);
  if (!dir.empty() && dir.back() != u'/') dir += u'/';
  destination = dir + FileNameOf(destination);
  RenewWorkingName();
}

void DownloadTask::SetFileName(std::u16string_view name) {
  destination = FolderOf(destination) + CleanServerFileName(name);
  RenewWorkingName();
}

// Taken names are checked on disk at this call; SaveDownload picks its working name again when
// writing.
void DownloadTask::RenewWorkingName() { workingName = MakeUniquePath(destination + u".@m@"); }

std::u16string NumberedPath(std::u16string_view path, int n) {
  const size_t slash = path.rfind(u'/');
  const size_t dot = path.rfind(u'.');
  // Only a dot inside the last element counts: NumberedPath("d/song.lrc", 2) gives
  // "d/song(2).lrc", and "a.b/c" with n 1 gives "a.b/c(1)".
  const bool hasExt = dot != std::u16string_view::npos && (slash == std::u16string_view::npos || dot > slash);
  const std::u16string_view base = hasExt ? path.substr(0, dot) : path;
  const std::u16string_view ext = hasExt ? path.substr(dot) : std::u16string_view();
  return Format(u"%s(%d)%s", std::u16string(base), n, std::u16string(ext));
}

bool PathTaken(std::u16string_view path) {
  struct stat st {};
  return lstat(NativePath(path).c_str(), &st) == 0;  // a link counts, wherever it points
}

std::u16string MakeUniquePath(std::u16string_view path) {
  std::u16string candidate(path);
  // Each number is applied to the original path, giving a(2), never a(1)(2).
  for (int n = 1; PathTaken(candidate); ++n) candidate = NumberedPath(path, n);
  return candidate;
}

std::u16string FileNameFromUrl(std::u16string_view url) {
  const size_t slash = url.rfind(u'/');
  if (slash == std::u16string_view::npos || slash + 1 == url.size() || (slash > 0 && url[slash - 1] == u'/'))
    return u"index.htm";
  return std::u16string(url.substr(slash + 1));
}

int32_t UrlKindOf(std::u16string_view url) {
  if (url.size() > 7 && StartsWithNoCase(url, u"http://")) return kUrlHttp;
  if (StartsWithNoCase(url, u"ftp://")) return kUrlFtp;
  return kUrlOther;
}

bool SplitHttpUrl(std::u16string_view url, HttpUrlParts& parts) {
  if (!StartsWithNoCase(url, u"http://")) return false;
  std::u16string_view rest = url.substr(7);
  const size_t slash = rest.find(u'/');
  std::u16string_view hostPort = rest.substr(0, slash);
  parts.path = slash == std::u16string_view::npos ? u"" : std::u16string(rest.substr(slash));
  if (parts.path.size() > 511) return false;
  parts.port = 80;
  if (const size_t colon = hostPort.rfind(u':'); colon != std::u16string_view::npos) {
    const std::u16string_view digits = hostPort.substr(colon + 1);
    if (digits.empty() || digits.size() > 5) return false;
    int port = 0;
    for (char16_t c : digits) {
      if (c < u'0' || c > u'9') return false;
      port = port * 10 + (c - u'0');
    }
    if (port <= 0 || port > 65535) return false;
    parts.port = port;
    hostPort = hostPort.substr(0, colon);
  }
  if (hostPort.empty()) return false;
  for (char16_t c : hostPort)
    if (c <= 0x20 || c == 0x7F || c == u'@' || c == u'?' || c == u'#') return false;
  parts.host.assign(hostPort);
  return true;
}

}  // namespace cz
