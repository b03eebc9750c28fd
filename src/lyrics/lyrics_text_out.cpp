/*
 * Builds the text pieces the lyrics writers append to a UTF-16 buffer: zero-padded numbers, clock
 * times made from them, single-line values and the document's lines in file order. Finished text
 * is saved in the document's code page through WriteTextFile.
 */
#include "lyrics/lyrics_text_out.h"

#include <algorithm>

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"

namespace cz {

void AppendPadded(std::u16string& out, int64_t value, int width) {
  char16_t digits[24];
  int n = 0;
  // Negative values are written as zero; the do-while still yields one digit for zero.
  uint64_t v = value < 0 ? 0 : static_cast<uint64_t>(value);
  do {
    digits[n++] = static_cast<char16_t>(u'0' + v % 10);
    v /= 10;
  } while (v != 0);
  for (int i = n; i < width; ++i) out += u'0';
  while (n > 0) out += digits[--n];
}

void AppendClockTime(std::u16string& out, int64_t ms, char16_t open, char16_t sep, char16_t frac, char16_t close) {
  const int64_t t = std::max<int64_t>(ms, 0);
  // Example: 83456 ms gives minutes 1, seconds 83 - 60 = 23 and hundredths 8345 - 8300 = 45,
  // written as 01:23.45 between the given marks; hundredths are truncated, not rounded.
  const int64_t minutes = t / 60000;
  out += open;
  AppendPadded(out, minutes, 2);
  out += sep;
  AppendPadded(out, t / 1000 - minutes * 60, 2);
  out += frac;
  AppendPadded(out, t / 10 - (t / 1000) * 100, 2);
  out += close;
}

void AppendOneLine(std::u16string& out, std::u16string_view text) {
  for (char16_t c : text) out += (c == u'\r' || c == u'\n') ? u' ' : c;
}

void AppendFileOrderLines(std::u16string& out, const CKzData& doc,
                          const std::function<void(std::u16string&, const LyricsLine&)>& writeLyric) {
  for (const auto& line : doc.GetFileOrderLines()) {
    switch (line->kind) {
      case kLineLyric:
        if (!line->HasVirtualFragment()) writeLyric(out, *line);
        break;
      case kLineVerbatim:
        out += line->text;
        break;
      case kLineEmpty:
        break;
      default:
        // Other kinds skip the CR LF too, so they leave no blank line; a lyric line with a virtual
        // fragment still gets its CR LF and becomes an empty line.
        continue;
    }
    out += u"\r\n";
  }
}

Result SaveLyricsText(std::u16string_view path, std::u16string_view text, int textForm, const CKzData& doc) {
  return WriteTextFile(path, text, textForm, doc.CodePageId());
}

}  // namespace cz
