/*
 * Writes a lyrics document as plain text. Serialize can first emit header lines for a non-empty
 * title, artist, album and encoding name, then writes each line's fragment texts joined, in file
 * order. Save serializes without the header and hands the text and the document to SaveLyricsText.
 */
#include "lyrics/text_file_parser.h"

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "lyrics/lyrics_text_out.h"

namespace cz {

void CTextFileParser::Serialize(std::u16string& out, bool withHeader) const {
  if (withHeader) {
    const auto header = [&](std::u16string_view name, const std::u16string& value) {
      // Empty values produce no header line at all.
      if (value.empty()) return;
      out += name;
      AppendOneLine(out, value);
      out += u"\r\n";
    };
    header(u"Title: ", doc_.Title());
    header(u"Artist: ", doc_.Artist());
    header(u"Album: ", doc_.Album());
    header(u"encoding: ", doc_.EncodingName());
  }
  AppendFileOrderLines(out, doc_, [](std::u16string& text, const LyricsLine& line) {
    for (const auto& f : line.fragments) text += f.text;
  });
}

Result CTextFileParser::Save(std::u16string_view path, int textForm) {
  std::u16string text;
  // Save never writes the header lines.
  Serialize(text, false);
  return SaveLyricsText(path, text, textForm, doc_);
}

}  // namespace cz
