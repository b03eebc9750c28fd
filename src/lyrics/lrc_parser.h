// CLrcParser: reads LRC (and plain text, which it spreads over the song) into the document and
// writes the document as LRC.
#pragma once
#include <string>
#include <string_view>

#include "lyrics/lyrics_parser.h"
#include "platform/codepage.h"  // LegacyPages

namespace cz {

class CLrcParser : public CLyricsParser {
 public:
  using CLyricsParser::CLyricsParser;

  Result Save(std::u16string_view path, int textForm) override;
  Result Load(bool forceEncoding) override;
  int GetFormat() const override { return format_; }

  // text: bytes in a code page or UTF-8 (a mark allowed), or with isUtf16 (or a UTF-16 mark, or
  // the forced "unicode" encoding) UTF-16 (little-endian unless the mark is FE FF). Zero bytes or
  // units are dropped (and logged), not taken as the end.
  // pages as in ResolveUndeclaredEncoding.
  Result ParseText(bool forced, std::string_view text, bool fileMode, bool isUtf16,
                   LegacyPages pages = LegacyPages::Any);
  void Serialize(std::u16string& out, bool withHeader) const;

 private:
  void TakePlainTextHeaders(bool forced, int forcedId);
  void SpreadEvenly();
  void NormaliseTimes();
  void EndWordTimedLines();
};

}  // namespace cz
