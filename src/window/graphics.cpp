/*
 * Implements the font holder and the text helpers declared with it. ScriptCharSet sorts one UTF-16
 * unit into a character set by code range. SplitTextRuns uses it to cut text into runs of one set.
 * EllipsisText finds the longest prefix that fits with "...", using a measure the caller supplies.
 * The helpers keep no state between calls.
 */
#include "window/graphics.h"

namespace cz {

bool CKzFont::Create(std::u16string_view face, int32_t height, int32_t weight, bool italic, uint8_t charSet,
                     bool underline) {
  FontDesc d;
  // The face is cut here and again in the FontDesc overload; a 40-character face keeps its first
  // 32.
  d.faceName = std::u16string(face.substr(0, FontDesc::kMaxFaceName));
  d.height = height;
  d.weight = weight;
  d.italic = italic;
  d.charSet = charSet;
  d.underline = underline;
  return Create(d);
}

bool CKzFont::Create(const FontDesc& desc) {
  desc_ = desc;
  // Only the face length is limited, and created_ is set whatever the values, so this overload
  // always returns true.
  if (desc_.faceName.size() > FontDesc::kMaxFaceName) desc_.faceName.resize(FontDesc::kMaxFaceName);
  created_ = true;
  return true;
}

uint8_t ScriptCharSet(char16_t c) {
  // kCharSetAnsi marks characters that join the run they sit in rather than starting one of their
  // own.
  if (c == u' ' || c == u'\t' || c == 0x3000) return kCharSetAnsi;
  if (c < 0x0370) return kCharSetDefault;
  // Each "<" test relies on the tests above it having taken every lower code.
  if (c < 0x0400) return kCharSetGreek;
  if (c < 0x0530) return kCharSetRussian;
  if (c >= 0x0590 && c < 0x0600) return kCharSetHebrew;
  if (c >= 0x0600 && c < 0x0700) return kCharSetArabic;
  if (c >= 0x0E00 && c < 0x0E80) return kCharSetThai;
  if ((c >= 0x1100 && c < 0x1200) || (c >= 0x3130 && c < 0x3190) || (c >= 0xAC00 && c < 0xD7B0)) return kCharSetHangul;
  if ((c >= 0x3040 && c < 0x3100) || (c >= 0x31F0 && c < 0x3200) || (c >= 0xFF66 && c < 0xFFA0))
    return kCharSetShiftJis;
  // Han, CJK punctuation, full-width forms and the supplementary planes (surrogates) share the
  // CJK face.
  if ((c >= 0x2E80 && c < 0xA000) || (c >= 0xD800 && c < 0xE000) || (c >= 0xF900 && c < 0xFB00) ||
      (c >= 0xFE30 && c < 0xFE50) || (c >= 0xFF00 && c < 0xFFF0))
    return kCharSetGb2312;
  // Uncovered codes, like those below 0x0370, get kCharSetDefault, which SplitTextRuns replaces
  // with the caller's base set.
  return kCharSetDefault;
}

std::vector<TextRun> SplitTextRuns(std::u16string_view text, uint8_t baseCharSet) {
  std::vector<TextRun> runs;
  // Example with base kCharSetDefault: "  ab 中" gives {0,5,Default} then {5,1,Gb2312}. The two
  // leading spaces take the set of 'a', and the inner space joins that run.
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t set = ScriptCharSet(text[i]);
    if (set == kCharSetDefault) set = baseCharSet;
    if (set == kCharSetAnsi) {  // a space joins the run it is in
      if (runs.empty()) runs.push_back({i, 0, kCharSetAnsi});
      ++runs.back().length;
      continue;
    }
    // A run of leading spaces only takes the set of the first non-space character.
    if (!runs.empty() && runs.back().charSet == kCharSetAnsi) runs.back().charSet = set;  // leading spaces
    if (!runs.empty() && runs.back().charSet == set) {
      ++runs.back().length;
    } else {
      runs.push_back({i, 1, set});
    }
  }
  // A text of spaces only would otherwise keep kCharSetAnsi. Empty text returns no runs.
  if (!runs.empty() && runs.back().charSet == kCharSetAnsi) runs.back().charSet = baseCharSet;
  return runs;
}

std::u16string EllipsisText(std::u16string_view text, int32_t width,
                            const std::function<int32_t(std::u16string_view)>& measure) {
  // The whole text, empty included, comes back unchanged when it fits.
  if (measure(text) <= width) return std::u16string(text);
  const std::u16string_view dots = u"...";
  const int32_t dotsWidth = measure(dots);
  // Widths grow with the prefix, so the longest fitting one is found by halving.
  size_t lo = 0, hi = text.size();  // prefix lo fits (or is 0), hi does not
  // Example: 10 characters of width 10, dots 15, width 60. Mid 5 gives 65, too wide; mid 2 gives
  // 35; mid 3 gives 45; mid 4 gives 55; the search stops at lo 4, giving "abcd...".
  while (hi - lo > 1) {
    const size_t mid = (lo + hi) / 2;
    if (measure(text.substr(0, mid)) + dotsWidth <= width) lo = mid;
    else hi = mid;
  }
  // Not even one character fits beside the dots.
  if (lo == 0) return {};
  std::u16string out(text.substr(0, lo));
  out += dots;
  return out;
}

}  // namespace cz
