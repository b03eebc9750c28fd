/*
 * Turns an HTML error page into plain text for a notice in one pass: source line breaks are
 * dropped, runs of blanks become one space, a few entities are decoded, break tags become "\r\n",
 * style, head, title, noscript, script and comments vanish with their content, and other tags
 * vanish alone.
 */
#include "download/html_to_text.h"

#include <array>
#include <utility>

#include "base/text.h"

namespace cz {
namespace {

using View = std::u16string_view;

bool At(View s, size_t pos, View what) { return pos <= s.size() && StartsWithNoCase(s.substr(pos), what); }

// Position just after the first closing text from pos (case-insensitive); the end when missing.
size_t After(View s, size_t pos, View closing) {
  for (size_t i = pos; i < s.size(); ++i)
    if (At(s, i, closing)) return i + closing.size();
  return s.size();
}

size_t AfterChar(View s, size_t pos, char16_t c) {
  const size_t at = s.find(c, pos);
  return at == View::npos ? s.size() : at + 1;
}

// An entity at pos ('&'); appends its character and returns its length, 0 when it is none.
size_t Entity(View s, size_t pos, std::u16string& out) {
  // Named entities match only in lower case, unlike tags. "&#65;" gives 'A' and returns 5; more
  // than four digits, no ';' or a value outside 1..255 returns 0 and the '&' stays as text.
  static constexpr std::array<std::pair<View, char16_t>, 6> kNamed{
      {{u"&nbsp;", u' '}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}}};
  for (const auto& [name, c] : kNamed) {
    if (s.substr(pos, name.size()) == name) {
      out += c;
      return name.size();
    }
  }
  if (s.substr(pos, 2) != u"&#") return 0;
  size_t i = pos + 2;
  int value = 0;
  while (i < s.size() && i < pos + 6 && s[i] >= u'0' && s[i] <= u'9') value = value * 10 + (s[i++] - u'0');
  if (i == pos + 2 || i >= s.size() || s[i] != u';' || value < 1 || value > 255) return 0;
  out += static_cast<char16_t>(value);
  return i + 1 - pos;
}

}  // namespace

std::u16string HtmlToText(View s) {
  static constexpr std::array<View, 9> kBreaks{u"<br>",  u"<br/>", u"</p>",  u"</h1>", u"</h2>",
                                               u"</h3>", u"</li>", u"</tr>", u"<br "};
  static constexpr std::array<std::pair<View, View>, 5> kSkipped{{{u"<style>", u"</style>"},
                                                                  {u"<head>", u"</head>"},
                                                                  {u"<title>", u"</title>"},
                                                                  {u"<noscript>", u"</noscript>"},
                                                                  {u"<script", u"</script>"}}};
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const char16_t c = s[i];
    // A lone '\r' is kept; "\r\n" and '\n' are dropped.
    if (c == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') {
      i += 2;
    } else if (c == u'\n') {
      ++i;
    } else if (c == u' ' || c == u'\t') {
      out += u' ';
      while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
    } else if (c == u'&') {
      const size_t used = Entity(s, i, out);
      if (!used) out += c;
      i += used ? used : 1;
    } else if (c == u'<') {
      bool done = false;
      for (View b : kBreaks) {
        if (At(s, i, b)) {
          out += u"\r\n";
          // "<br " has attributes, so the tag ends at its '>'; the other break tags end within the
          // match.
          i = b.back() == u'>' ? i + b.size() : AfterChar(s, i, u'>');
          done = true;
          break;
        }
      }
      for (size_t k = 0; !done && k < kSkipped.size(); ++k) {
        if (At(s, i, kSkipped[k].first)) {
          // A missing closing tag skips everything to the end. "<script" also matches a script tag
          // with attributes.
          i = After(s, i + kSkipped[k].first.size(), kSkipped[k].second);
          done = true;
        }
      }
      if (done) continue;
      if (At(s, i, u"<!--")) {
        i = After(s, i + 4, u"-->");
      } else if (At(s, i, u"<pre ")) {
        i = AfterChar(s, i, u'>');
        const size_t end = std::min(s.find(u'<', i), s.size());
        out.append(s.substr(i, end - i));
        i = end;
      } else {
        // Other tags are dropped; a '<' without a '>' drops the rest of the text.
        i = AfterChar(s, i, u'>');
      }
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace cz
