// A style drawn into a recording at chosen positions: a 200 x 100 control, rows 16 high, pitch 18,
// 8 pixels a character, the default colours (highlight #00ff00, others #008000, background black).
#pragma once
#include "display/lyric_show_factory.h"
#include "display_test_support.h"

namespace cz::test {

using Texts = std::vector<std::string>;

struct StyleCase {
  const char* what;
  int32_t position;
  Texts drawn;
};

class StyleTest : public ::testing::Test {
 protected:
  void Make(std::u16string_view style, const std::vector<LineSpec>& lines, int32_t option = kDisplayKaraoke) {
    SetDisplaySettings({{&keys::kLyricsDisplayOpt, option}});
    FillDocument(doc, lines);
    show = CreateLyricShow(style);
    show->SetRect({0, 0, 200, 100});
    show->SetDocument(&doc);
  }
  Texts At(int32_t position) {
    doc.SetPlayPosition(position);
    g.Clear();
    show->Draw(g);
    return DrawnText(g);
  }
  void Check(std::initializer_list<StyleCase> cases) {
    for (const StyleCase& c : cases) EXPECT_EQ(At(c.position), c.drawn) << c.what << " (" << c.position << " ms)";
  }
  CKzData doc;
  std::unique_ptr<CLyricShowObj> show;
  RecordingGraphics g{"g", 8, 16};
  const std::string hi = "#00ff00", lo = "#008000";
};

}  // namespace cz::test
