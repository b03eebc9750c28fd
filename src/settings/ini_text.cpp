/*
 * Implements INI reading and writing as line scans over raw text, templated on char and char16_t
 * so that a write can work on the file's own units. ReadValue and BuildIndex use the first section
 * of a name and the first line of a key in it. WriteValue replaces a value in place, inserts a
 * line before the next header, or appends a new section. ReadAll reports every key=value line.
 * Names match without regard to case: ASCII folding for bytes, FoldCase for UTF-16.
 */
#include "settings/ini_text.h"

#include "base/text.h"

namespace cz::ini {
namespace {

template <class C>
bool IsBlank(C c) {
  return c == C(' ') || c == C('\t');
}

bool SameNoCase(char a, char b) {
  // Only ASCII is folded: 'A' (0x41) | 0x20 gives 'a' (0x61), and the letter range check keeps
  // pairs such as '@' and '`' from matching.
  return a == b || ((a | 0x20) == (b | 0x20) && (a | 0x20) >= 'a' && (a | 0x20) <= 'z');
}
bool SameNoCase(char16_t a, char16_t b) { return a == b || FoldCase(a) == FoldCase(b); }

// text[pos..] begins with word, without regard to case.
template <class C>
bool StartsWithWord(std::basic_string_view<C> text, size_t pos, std::basic_string_view<C> word) {
  // Every caller passes pos at most text.size(), so this subtraction can't wrap.
  if (text.size() - pos < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (!SameNoCase(text[pos + i], word[i])) return false;
  return true;
}

template <class C>
size_t LineEnd(std::basic_string_view<C> text, size_t pos) {
  while (pos < text.size() && text[pos] != C('\r') && text[pos] != C('\n')) ++pos;
  return pos;
}

template <class C>
size_t NextLine(std::basic_string_view<C> text, size_t pos) {
  // For "a\r\nb", LineEnd(0) is 1, which leaves the CR out of a value, while NextLine(0) is 3. A
  // lone CR doesn't end a line here.
  const size_t lf = text.find(C('\n'), pos);
  return lf == std::basic_string_view<C>::npos ? text.size() : lf + 1;
}

template <class C>
size_t SkipBlanks(std::basic_string_view<C> text, size_t pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return pos;
}

// The position after "key" + blanks + '=' when the line at pos holds that key; npos otherwise.
template <class C>
size_t AfterKeyEquals(std::basic_string_view<C> text, size_t pos, std::basic_string_view<C> key) {
  if (!StartsWithWord(text, pos, key)) return std::basic_string_view<C>::npos;
  pos = SkipBlanks(text, pos + key.size());
  // The key "Port" matches "Port = 8" but not "Port2=8", since only blanks may come between the
  // word and '='.
  return pos < text.size() && text[pos] == C('=') ? pos + 1 : std::basic_string_view<C>::npos;
}

template <class C>
std::basic_string<C> Literal(const char* s) {
  return std::basic_string<C>(s, s + std::char_traits<char>::length(s));
}

template <class C>
std::basic_string<C> Write(std::basic_string<C> text, std::basic_string_view<C> section, std::basic_string_view<C> key,
                           std::basic_string_view<C> value) {
  using View = std::basic_string_view<C>;
  const std::basic_string<C> crlf = Literal<C>("\r\n");
  std::basic_string<C> valueLine(key);
  valueLine += C('=');
  valueLine += value;
  valueLine += crlf;
  auto endsInLf = [&] { return !text.empty() && text.back() == C('\n'); };

  // v views text, which changes only just before each return, so the view is never read after a
  // change.
  View v(text);
  size_t pos = 0;
  bool found = false;
  while (pos < v.size()) {
    while (pos < v.size() && (v[pos] == C('\r') || v[pos] == C('\n') || IsBlank(v[pos]))) ++pos;
    // No blanks may follow '[' here, so "[ name]" is not taken as this section.
    if (pos < v.size() && v[pos] == C('[') && StartsWithWord(v, pos + 1, section)) {
      const size_t close = SkipBlanks(v, pos + 1 + section.size());
      if (close < v.size() && v[close] == C(']')) {
        pos = NextLine(v, close);
        found = true;
        break;
      }
    }
    pos = NextLine(v, pos);
  }
  if (!found) {
    // Appending k=v in section s to "a=1" gives "a=1\r\n[s]\r\nk=v\r\n".
    if (!text.empty() && !endsInLf()) text += crlf;
    text += C('[');
    text += section;
    text += C(']');
    text += crlf;
    text += valueLine;
    return text;
  }
  while (pos < v.size()) {
    const size_t lineStart = pos;
    const size_t first = SkipBlanks(v, pos);
    if (first < v.size() && v[first] == C('[')) {
      // The next header ends the section, so the new line goes just before it, ahead of any blanks
      // that indent the header.
      text.insert(lineStart, valueLine);
      return text;
    }
    if (const size_t after = AfterKeyEquals(v, first, key); after != View::npos) {
      // Everything after '=' up to the line end is replaced, blanks included, so "k = old" becomes
      // "k =new".
      text.replace(after, LineEnd(v, after) - after, value);
      return text;
    }
    pos = NextLine(v, pos);
  }
  if (!endsInLf()) text += crlf;
  text += valueLine;
  return text;
}

}  // namespace

std::optional<std::u16string> ReadValue(std::u16string_view text, std::u16string_view section,
                                        std::u16string_view key) {
  using View = std::u16string_view;
  bool inSection = false;
  for (size_t pos = 0; pos < text.size(); pos = NextLine(text, pos)) {
    const size_t first = SkipBlanks(text, pos);
    if (first < text.size() && text[first] == u'[') {
      // Any header after the matching one ends the search, so a key in a later section of the same
      // name is not found.
      if (inSection) return std::nullopt;
      const size_t name = SkipBlanks(text, first + 1);
      if (StartsWithWord(text, name, section)) {
        const size_t close = SkipBlanks(text, name + section.size());
        inSection = close < text.size() && text[close] == u']';
      }
      continue;
    }
    if (!inSection) continue;
    if (const size_t after = AfterKeyEquals(text, first, key); after != View::npos) {
      const size_t start = SkipBlanks(text, after);
      // Leading blanks of the value are dropped and trailing blanks are kept.
      return std::u16string(text.substr(start, LineEnd(text, start) - start));
    }
  }
  return std::nullopt;
}

Index BuildIndex(std::u16string_view text) {
  Index index;
  std::unordered_map<std::u16string, std::u16string>* current = nullptr;
  for (size_t pos = 0; pos < text.size(); pos = NextLine(text, pos)) {
    const size_t first = SkipBlanks(text, pos);
    const size_t end = LineEnd(text, first);
    if (first < text.size() && text[first] == u'[') {
      current = nullptr;
      // The closing ']' must be on the same line; a header without one still ends the current
      // section, because current is already null.
      const size_t close = text.substr(0, end).find(u']', first);
      if (close == std::u16string_view::npos) continue;
      std::u16string_view name = text.substr(first + 1, close - first - 1);
      while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
      while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
      // A repeated section name leaves current null, so only the first section of each name is
      // indexed, as in ReadValue.
      if (auto [it, fresh] = index.try_emplace(FoldCase(name)); fresh) current = &it->second;
      continue;
    }
    if (!current) continue;
    const size_t eq = text.substr(0, end).find(u'=', first);
    if (eq == std::u16string_view::npos) continue;
    std::u16string_view key = text.substr(first, eq - first);
    while (!key.empty() && IsBlank(key.back())) key.remove_suffix(1);
    const size_t start = SkipBlanks(text, eq + 1);
    // try_emplace keeps the first line of a key: "[A]\nk=1\nk=2" indexes k as "1".
    current->try_emplace(FoldCase(key), text.substr(start, LineEnd(text, start) - start));
  }
  return index;
}

std::string WriteValue(std::string text, std::string_view section, std::string_view key, std::string_view value) {
  return Write<char>(std::move(text), section, key, value);
}

std::u16string WriteValue(std::u16string text, std::u16string_view section, std::u16string_view key,
                          std::u16string_view value) {
  return Write<char16_t>(std::move(text), section, key, value);
}

void ReadAll(std::u16string_view text, const EntrySink& sink) {
  std::u16string_view section;
  bool inSection = false;
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t' || text[pos] == u'\n')) ++pos;
    if (pos >= text.size()) break;
    const size_t end = LineEnd(text, pos);
    if (text[pos] == u'[') {
      const size_t name = SkipBlanks(text, pos + 1);
      const size_t close = text.substr(0, end).find(u']', name);
      if (close != std::u16string_view::npos) {
        section = text.substr(name, close - name);
        while (!section.empty() && IsBlank(section.back())) section.remove_suffix(1);
        inSection = true;
      } else {
        // A header without ']' turns reading off, so its lines are skipped until the next valid
        // header.
        inSection = false;
      }
    } else if (inSection) {
      const std::u16string_view line = text.substr(pos, end - pos);
      // The line is split at its first '=' without trimming: "k = v" gives the key "k " and the
      // value " v". Every repeat of a key is reported.
      if (const size_t eq = line.find(u'='); eq != std::u16string_view::npos)
        sink(section, line.substr(0, eq), line.substr(eq + 1));
    }
    pos = NextLine(text, end);
  }
}

}  // namespace cz::ini
