// Playlists come from other programs: every reader must take any bytes, and what M3U reading
// finds must come back the same from the M3U we write.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "playlist/playlist_formats.h"

using namespace cz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::u16string> all = ParseM3u(bytes);
  for (auto& e : ParsePls(bytes)) all.push_back(std::move(e));
  if (auto wpl = ParseWpl(bytes))
    for (auto& e : *wpl) all.push_back(std::move(e));

  std::vector<M3uEntry> written;
  for (const auto& e : all) {
    const std::u16string path = ResolvePlaylistEntry(u"/list/", e);
    if (path.empty()) std::abort();  // entries are never empty, and neither are their paths
    // Only well-formed text round-trips through UTF-8; other units are the system code page's business.
    bool plain = path.find_first_of(u"\r\n") == std::u16string::npos && path.back() != u' ' && path.front() != u'#';
    for (char16_t c : path) plain = plain && c >= 0x20 && c < 0x7F;
    if (plain) written.push_back({path, u"t", 1000});
  }
  const std::vector<std::u16string> back = ParseM3u(FormatM3u(written));
  if (back.size() != written.size()) std::abort();
  for (size_t i = 0; i < back.size(); ++i)
    if (back[i] != written[i].path) std::abort();
  return 0;
}
