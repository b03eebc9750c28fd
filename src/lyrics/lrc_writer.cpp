// Writing the document as LRC.
#include <algorithm>

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "lyrics/lrc_parser.h"
#include "lyrics/lyrics_text_out.h"
#include "base/text.h"

namespace cz {

// Header tags come first: the offset only when it is non-zero, the others only when non-empty,
// each kept on one line by AppendOneLine. A line gets a bracketed clock time only if its first
// begin was given, and each later fragment gets an angle-bracketed one unless its begin was
// derived, so placed untimed text is written bare.
void CLrcParser::Serialize(std::u16string& out, bool withHeader) const {
  if (withHeader) {
    if (doc_.Offset() != 0) out += u"[offset:" + IntToText(doc_.Offset()) + u"]\r\n";
    const auto tag = [&](std::u16string_view name, const std::u16string& value) {
      if (value.empty()) return;
      out += name;
      AppendOneLine(out, value);
      out += u"]\r\n";
    };
    tag(u"[ar:", doc_.Artist());
    tag(u"[ti:", doc_.Title());
    tag(u"[al:", doc_.Album());
    tag(u"[by:", doc_.Author());
    tag(u"[Encoding:", doc_.EncodingName());
  }
  AppendFileOrderLines(out, doc_, [](std::u16string& text, const LyricsLine& line) {
    const auto& fragments = line.fragments;
    if (!fragments.empty() && !(fragments.front().flags & kFragmentBeginDerived))
      AppendClockTime(text, line.begin, u'[', u':', u'.', u']');
    for (size_t i = 0; i < fragments.size(); ++i) {
      if (i > 0 && !(fragments[i].flags & kFragmentBeginDerived))
        AppendClockTime(text, fragments[i].begin, u'<', u':', u'.', u'>');
      text += fragments[i].text;
    }
  });
}

Result CLrcParser::Save(std::u16string_view path, int textForm) {
  std::u16string text;
  // The header is always included when saving.
  Serialize(text, true);
  return SaveLyricsText(path, text, textForm, doc_);
}

}  // namespace cz
