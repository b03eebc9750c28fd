// CTextFileParser: writes the document as plain text (reading plain text is the LRC reader's).
#pragma once
#include <string>

#include "lyrics/lyrics_parser.h"

namespace cz {

class CTextFileParser : public CLyricsParser {
 public:
  using CLyricsParser::CLyricsParser;

  Result Save(std::u16string_view path, int textForm) override;
  Result Load(bool) override { return kFailed; }
  int GetFormat() const override { return 2; }

  // Header lines ("Title: " ...) only withHeader; then one line per line of the file order.
  void Serialize(std::u16string& out, bool withHeader) const;
};

}  // namespace cz
