// Text runs by script and the end ellipsis, seen through the recording graphics.
#include "window/graphics.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "window/recording_graphics.h"

namespace cz {
namespace {

// Prints each run as [text:charSet], so a whole split can be compared as one string.
std::string Runs(std::u16string_view text) {
  std::string out;
  for (const TextRun& r : SplitTextRuns(text, kCharSetDefault))
    out += "[" + U8(text.substr(r.begin, r.length)) + ":" + std::to_string(r.charSet) + "]";
  return out;
}

// Spaces join the run before them, and leading spaces join the first run. Kana and kanji fall into
// different character sets. Text of spaces only is one default-set run, and empty text gives no
// runs.
TEST(TextRuns, CutWhereTheScriptChangesWithSpacesInTheirRun) {
  struct Case {
    const char16_t* text;
    const char* runs;
  };
  const Case cases[] = {
      {u"Hello world", "[Hello world:1]"},
      {u"Hi 你好 there", "[Hi :1][你好 :134][there:1]"},
      {u"  你好", "[  你好:134]"},
      {u"かな漢字", "[かな:128][漢字:134]"},
      {u"한국 어", "[한국 어:129]"},
      {u"Привет мир", "[Привет мир:204]"},
      {u"   ", "[   :1]"},
      {u"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Runs(c.text), c.runs) << U8(c.text);
}

TEST(EndEllipsis, LongestPrefixThatFitsWithTheDots) {
  // The fake graphics measure 10 px per character and 20 px per CJK character.
  RecordingGraphics g("g", 10);  // 10 px a character, "..." is 30
  struct Case {
    const char16_t* text;
    int32_t width;
    const char* drawn;
  };
  // 'abcdefg' is 70 px, too wide for 60, and three characters plus the 30 px of dots make 60. At
  // 41 one character fits (40), and at 39 none does, so nothing is drawn. At 65 one ideograph fits
  // (50), where two would need 70.
  const Case cases[] = {
      {u"abcdef", 60, "abcdef"},                         // fits
      {u"abcdefg", 60, "abc..."},                        // 3 + 3 characters
      {u"abcdefg", 41, "a..."},   {u"abcdefg", 39, ""},  // not even one character and the dots
      {u"漢字漢字", 65, "漢..."},                        // CJK characters are twice as wide
  };
  for (const Case& c : cases) {
    g.Clear();
    g.DrawTextEx(c.text, KzRect{0, 0, c.width, 20}, kDtEndEllipsis | kDtSingleLine);
    if (*c.drawn) {
      ASSERT_EQ(g.Calls().size(), 1u) << U8(c.text);
      EXPECT_EQ(g.Calls()[0], "DrawTextFlags 0,0-" + std::to_string(c.width) + ",20 0x20 " + c.drawn);
    } else {
      EXPECT_TRUE(g.Calls().empty());
    }
  }
}

TEST(FontCollection, DescriptionPerCharacterSetAndANewGenerationOnChange) {
  CFontCollection fonts;
  FontDesc d;
  d.faceName = u"Tahoma";
  d.height = 14;
  const uint64_t before = fonts.Generation();
  fonts.SetFontDesc(d);
  // SetFontDesc moves Generation to a new value.
  EXPECT_NE(fonts.Generation(), before);
  EXPECT_EQ(fonts.DescFor(kCharSetGb2312).faceName, u"Tahoma");
  // DescFor returns the stored description with charSet replaced by the one asked for.
  EXPECT_EQ(fonts.DescFor(kCharSetGb2312).charSet, kCharSetGb2312);
  CKzFont f;
  // A longer face name is cut to kMaxFaceName characters, and Create still succeeds.
  EXPECT_TRUE(f.Create(u"A face name longer than thirty-two characters", 12, 700, true, 1, false));
  EXPECT_EQ(f.Desc().faceName.size(), FontDesc::kMaxFaceName);
}

}  // namespace
}  // namespace cz
