// CLrcParserObj: cuts LRC text into tags and text and builds the document's lines from them, over
// byte text (Ch = char, pieces decoded with the document's encoding) or UTF-16 text.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lyrics/lyrics_line.h"

namespace cz {

class CKzData;

// The value of a time tag's inside ("01:02.50"), or -1 when it is not a time tag.
template <class Ch>
int64_t ParseLrcTimeTag(std::basic_string_view<Ch> inside);

template <class Ch>
class CLrcParserObj {
 public:
  CLrcParserObj(CKzData& doc, int encodingId) : doc_(doc), encodingId_(encodingId) {}
  virtual ~CLrcParserObj() = default;

  // Reads text into the document. placeUntimed: text without a time tag
  // becomes a lyric line at the last time read instead of a verbatim line.
  void Build(std::basic_string_view<Ch> text, bool placeUntimed);
  int Format() const { return format_; }

 private:
  struct Token {
    bool bracket = false;
    size_t start = 0;
    size_t length = 0;
  };

  void TokeniseLine(std::basic_string_view<Ch> line);
  void BuildLine(std::basic_string_view<Ch> line);
  size_t CollectText(std::basic_string_view<Ch> line, size_t i, std::basic_string<Ch>& out);
  void MakeTimedLine(int32_t time, std::basic_string_view<Ch> text);
  void MakeUntimedLine(std::basic_string_view<Ch> text);
  std::u16string Decode(std::basic_string_view<Ch> piece) const;

  CKzData& doc_;
  int encodingId_;
  bool placeUntimed_ = false;
  int32_t lastTime_ = 0;
  int format_ = 2;
  std::vector<Token> tokens_;
  std::vector<int32_t> closeOf_;  // per '[' of the line: where its matching ']' is, or -1
  std::vector<size_t> openStack_;
  std::vector<std::unique_ptr<LyricsLine>> pending_;
};

extern template class CLrcParserObj<char>;
extern template class CLrcParserObj<char16_t>;

}  // namespace cz
