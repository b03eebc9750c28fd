// Writing the document as LRC.
#include <algorithm>

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "lyrics/lrc_parser.h"
#include "lyrics/lyrics_text_out.h"
#include "platform/text.h"

namespace cz {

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
  for (const auto& line : doc_.GetFileOrderLines()) {
    switch (line->kind) {
      case kLineLyric:
        if (!line->HasVirtualFragment()) {
          const auto& fragments = line->fragments;
          if (!fragments.empty() && !(fragments.front().flags & kFragmentBeginDerived))
            AppendClockTime(out, line->begin, u'[', u':', u'.', u']');
          for (size_t i = 0; i < fragments.size(); ++i) {
            if (i > 0 && !(fragments[i].flags & kFragmentBeginDerived))
              AppendClockTime(out, fragments[i].begin, u'<', u':', u'.', u'>');
            out += fragments[i].text;
          }
        }
        break;
      case kLineVerbatim:
        out += line->text;
        break;
      case kLineEmpty:
        break;
      default:
        continue;
    }
    out += u"\r\n";
  }
}

Result CLrcParser::Save(std::u16string_view path, int textForm) {
  std::u16string text;
  Serialize(text, true);
  return WriteTextFile(path, text, textForm, doc_.CodePageId()) == kOk ? kOk : kWriteFileFailed;
}

}  // namespace cz
