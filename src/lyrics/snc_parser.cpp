/*
 * Writes each lyric line of the document, in file order, as a time line and a text line. The time
 * line holds minutes, seconds and hundredths between two marker characters, and the text line
 * holds the joined text with its outer spaces trimmed. Save passes the result on as code-page
 * bytes.
 */
#include "lyrics/snc_parser.h"

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "lyrics/lyrics_text_out.h"

namespace cz {

void CSncParser::Serialize(std::u16string& out) const {
  for (const auto& line : doc_.GetFileOrderLines()) {
    if (line->kind != kLineLyric || line->HasVirtualFragment()) continue;
    const std::u16string joined = line->JoinedText();
    const size_t b = joined.find_first_not_of(u' ');
    if (b == std::u16string::npos) continue;
    const std::u16string_view text = std::u16string_view(joined).substr(b, joined.find_last_not_of(u' ') - b + 1);
    // Times before the offset clamp to zero. For example, begin 83456 with offset 0 gives the
    // fields 1, 23 and 45.
    const int64_t t = std::max<int64_t>(0, int64_t{line->begin} - doc_.Offset());
    const int64_t minutes = t / 60000;
    out += u'\u2469';
    AppendPadded(out, minutes, 4);
    AppendPadded(out, t / 1000 - minutes * 60, 2);
    AppendPadded(out, t / 10 - (t / 1000) * 100, 2);
    out += u"\u247F\r\n";
    out += text;
    out += u"\r\n";
  }
}

Result CSncParser::Save(std::u16string_view path, int) {
  std::u16string text;
  Serialize(text);
  return SaveLyricsText(path, text, kTextFormBytes, doc_);
}

}  // namespace cz
