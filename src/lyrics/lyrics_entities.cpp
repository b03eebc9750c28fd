/*
 * Replaces the five named character entities and short numeric ones in lyrics text, and drops
 * tabs. The result is rebuilt from a copy, because entities shrink the text.
 */
#include "lyrics/lyrics_entities.h"

#include <string_view>

namespace cz {
namespace {

struct Entity {
  std::u16string_view name;
  char16_t value;
};
constexpr Entity kEntities[] = {
    {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}};

bool MatchesNoCase(std::u16string_view s, size_t at, std::u16string_view name) {
  if (s.size() - at < name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char16_t c = s[at + i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != name[i]) return false;
  }
  return true;
}

}  // namespace

void DecodeLyricsEntities(std::u16string& text) {
  bool any = false;
  // Text with neither "&" nor a tab is left untouched, without a copy.
  for (char16_t c : text) any |= (c == u'&') | (c == u'\t');
  if (!any) return;
  const std::u16string in = text;
  text.clear();
  size_t i = 0;
  while (i < in.size()) {
    const char16_t c = in[i];
    if (c == u'\t') {
      ++i;
      continue;
    }
    if (c != u'&') {
      text += c;
      ++i;
      continue;
    }
    bool done = false;
    for (const auto& e : kEntities) {
      if (MatchesNoCase(in, i, e.name)) {
        text += e.value;
        i += e.name.size();
        done = true;
        break;
      }
    }
    if (done) continue;
    if (i + 1 < in.size() && in[i + 1] == u'#') {
      size_t k = i + 2;
      int value = 0;
      while (k < in.size() && k < i + 5 && in[k] >= u'0' && in[k] <= u'9') value = value * 10 + (in[k++] - u'0');
      if (k > i + 2 && k < in.size() && in[k] == u';' && value >= 1) {
        text += static_cast<char16_t>(value);
        i = k + 1;
        continue;
      }
    }
    text += c;
    ++i;
  }
}

}  // namespace cz
