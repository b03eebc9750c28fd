// Small helpers shared by the lyrics tests.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lyrics/kz_data.h"
#include "lyrics/text_measurer.h"
#include "base/text.h"

namespace cz::test {

// LRC or plain text given as UTF-8 bytes, read as the program reads text in memory.
inline Result LoadLrc(CKzData& doc, std::string_view text, bool fileMode = true, int32_t songLength = 100000) {
  // Clearing and setting the song length before LoadText means each call starts from an empty
  // document with a known length, so one CKzData can be reused across loads.
  doc.Clear();
  doc.SetSongLength(songLength);
  return doc.LoadText(text, fileMode, false, false, 0);
}

// Only the begin and end of a timed line; the defaulted == lets tests compare whole vectors with
// EXPECT_EQ.
struct LineTimes {
  int32_t begin, end;
  bool operator==(const LineTimes&) const = default;
};
inline std::vector<LineTimes> TimesOf(const CKzData& doc) {
  std::vector<LineTimes> out;
  for (const LyricsLine* l : doc.GetTimedLines()) out.push_back({l->begin, l->end});
  return out;
}
inline std::vector<std::string> TextsOf(const CKzData& doc) {
  std::vector<std::string> out;
  // Converts each line's joined fragments to UTF-8 so expected values can be plain string
  // literals.
  for (const LyricsLine* l : doc.GetTimedLines()) out.push_back(U8(l->JoinedText()));
  return out;
}
inline std::vector<std::string> FileOrderOf(const CKzData& doc) {
  std::vector<std::string> out;
  for (const auto& l : doc.GetFileOrderLines())
    out.push_back(std::to_string(l->kind) + ":" + U8(l->kind == kLineLyric ? l->JoinedText() : l->text));
  return out;
}

// The single fragment is given the line's own begin and end, so the line and its fragment always
// agree.
inline std::unique_ptr<LyricsLine> MakeLine(int32_t begin, int32_t end, std::u16string text, uint32_t flags = 0) {
  auto line = std::make_unique<LyricsLine>();
  line->begin = begin;
  line->end = end;
  line->fragments.push_back({flags, begin, end, 0, std::move(text)});
  return line;
}

// Every character is 10 pixels wide.
class FixedWidthMeasurer : public ITextMeasurer {
 public:
  int calls = 0;
  // Width is the count of UTF-16 code units times 10, e.g. u"abc" gives 30; calls counts every
  // request so tests can check how often widths are measured.
  int32_t TextWidth(std::u16string_view text) override {
    ++calls;
    return static_cast<int32_t>(text.size()) * 10;
  }
};

}  // namespace cz::test
