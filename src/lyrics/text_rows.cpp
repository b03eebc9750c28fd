/*
 * Breaks text into rows that fit a pixel width. BreakIntoRows grows a row one character at a time
 * and measures the whole prefix through the measurer each time. When the row no longer fits, it
 * cuts just after the last break character found by IsRowBreakChar, or before the character that
 * overflowed.
 */
#include "lyrics/text_rows.h"

namespace cz {

bool IsRowBreakChar(char16_t c) {
  // Every character above U+00FF counts as a break, so such text, such as CJK, may wrap after any
  // character.
  if (c > 0xFF) return true;
  // The Latin-1 letters are U+00C0 upward except 0xD7 and 0xF7, plus 0xAA, 0xB5 and 0xBA.
  const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7) ||
                      c == 0xAA || c == 0xB5 || c == 0xBA;
  const bool digit = c >= u'0' && c <= u'9';
  return !(letter || digit || c == u'_' || c == u'-');
}

std::vector<std::u16string> BreakIntoRows(ITextMeasurer& measurer, std::u16string_view text, int32_t width) {
  std::vector<std::u16string> rows;
  const auto addRow = [&](std::u16string_view row) {
    // Only one carriage return is removed, and only at the row's end.
    if (!row.empty() && row.back() == u'\r') row.remove_suffix(1);
    rows.emplace_back(row);
  };
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    size_t lastBreak = std::u16string_view::npos;
    size_t i = start;
    while (true) {
      if (i == text.size()) {
        addRow(text.substr(start));
        pos = i;
        break;
      }
      const char16_t c = text[i];
      if (c == u'\n') {
        addRow(text.substr(start, i - start));
        pos = i + 1;
        break;
      }
      // Each step measures from the row's start, so the width covers the whole run rather than
      // summing single characters.
      if (measurer.TextWidth(text.substr(start, i - start + 1)) <= width) {
        if (IsRowBreakChar(c)) lastBreak = i;
        ++i;
        continue;
      }
      // A first character that alone is too wide still forms a row, so the loop always advances.
      // Example: for "ab cd" where "ab c" is too wide, lastBreak is 2 (the space) and the row is
      // "ab ".
      const size_t stop = i == start ? start + 1 : (lastBreak != std::u16string_view::npos ? lastBreak + 1 : i);
      addRow(text.substr(start, stop - start));
      pos = stop;
      break;
    }
  }
  return rows;
}

}  // namespace cz
