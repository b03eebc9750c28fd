// CSrtParser: reads SubRip subtitle files into the document, one lyric line per text line.
#pragma once
#include <string>

#include "lyrics/lyrics_parser.h"

namespace cz {

class CSrtParser : public CLyricsParser {
 public:
  using CLyricsParser::CLyricsParser;

  Result Save(std::u16string_view, int) override { return kUnknownLyricsType; }
  // kInvalidFileFormat when no subtitle block was found, so that the caller can try LRC.
  Result Load(bool forceEncoding) override;
  int GetFormat() const override { return 4; }

  // Reads decoded subtitle text; returns how many lines were made.
  size_t ParseText(std::u16string_view text);
};

}  // namespace cz
