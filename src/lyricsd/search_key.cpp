#include "lyrics/search/name_match.h"
#include "lyricsd/lyrics_index.h"
#include "base/text.h"

namespace cz {

std::string SearchKey(std::u16string_view name) {
  bool hasLetters = false;
  std::u16string key = NormalisedName(name, hasLetters);
  std::u16string out;
  out.reserve(key.size());
  for (char16_t c : key) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    // Digits do not count in the loose comparison the client scores with ("Rain 2" is "Rain").
    if (hasLetters && c >= u'0' && c <= u'9') continue;
    out.push_back(c);
  }
  return Utf16ToUtf8(out);
}

// '%' and '_' never survive SearchKey, but a key is outside input all the same: they are left
// out rather than escaped, since FTS5 serves only LIKE without ESCAPE from its trigram index.
std::string ContainsPattern(const std::string& key) {
  std::string out = "%";
  for (char c : key)
    if (c != '%' && c != '_') out += c;
  return out + "%";
}

}  // namespace cz
