// CSncParser: exports the document as SNC, a time line and a text line per lyric line.
#pragma once
#include <string>

#include "lyrics/lyrics_parser.h"

namespace cz {

class CSncParser : public CLyricsParser {
 public:
  using CLyricsParser::CLyricsParser;

  // Always code-page bytes in the document's encoding, whatever textForm asks.
  Result Save(std::u16string_view path, int textForm) override;
  Result Load(bool) override { return kFailed; }
  int GetFormat() const override { return 0; }

  void Serialize(std::u16string& out) const;
};

}  // namespace cz
