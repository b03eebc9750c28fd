/*
 * Checks DecodeLyricsEntities, which rewrites a UTF-16 string in place, against a table, and
 * checks that loading a document applies it to every fragment exactly once.
 */
#include <gtest/gtest.h>

#include "lyrics/kz_data.h"
#include "lyrics/lyrics_entities.h"
#include "lyrics_test_util.h"
#include "test_support.h"

namespace cz::test {
namespace {

struct EntityCase {
  const char16_t* in;
  const char16_t* out;
};
class EntityDecoding : public ::testing::TestWithParam<EntityCase> {};

TEST_P(EntityDecoding, Table) {
  std::u16string text = GetParam().in;
  DecodeLyricsEntities(text);
  EXPECT_EQ(text, GetParam().out);
}

// Named entities match in any case, and a single pass leaves "&amp;lt;" as "&lt;". "&#65;" and
// "&#9;" decode, but "&#0;", "&#1234;", unterminated or empty ones and "&nbsp;" stay as text.
// Literal tabs are removed, while a tab made from "&#9;" stays.
INSTANTIATE_TEST_SUITE_P(Table, EntityDecoding,
                         ::testing::Values(EntityCase{u"a &lt; b &gt; c", u"a < b > c"},
                                           EntityCase{u"&AMP;&Quot;&apos;", u"&\"'"},
                                           EntityCase{u"&amp;lt;", u"&lt;"},  // decoded once only
                                           EntityCase{u"&#65;&#9;x", u"A\tx"}, EntityCase{u"&#0;", u"&#0;"},
                                           EntityCase{u"&#1234;", u"&#1234;"}, EntityCase{u"&#12", u"&#12"},
                                           EntityCase{u"&#;", u"&#;"}, EntityCase{u"&nbsp;", u"&nbsp;"},
                                           EntityCase{u"a\tb\t", u"ab"}, EntityCase{u"&", u"&"},
                                           EntityCase{u"Tom & Jerry", u"Tom & Jerry"}));

TEST(EntityDecodingOnLoad, AppliesToEveryFragment) {
  CKzData doc;
  // The tab before the word tag is dropped, so fragment 0 is "R&B" with no trailing tab.
  ASSERT_EQ(LoadLrc(doc, "[00:01.00]R&amp;B\t<00:02.00>&lt;3"), kOk);
  EXPECT_EQ(doc.GetLine(0)->fragments[0].text, u"R&B");
  EXPECT_EQ(doc.GetLine(0)->fragments[1].text, u"<3");
}

TEST(EntityDecodingOnLoad, DecodesOnceWhenLoadOpensAFile) {
  TempDir dir;
  WriteFileBytes(dir.File("a.lrc"), "[00:01.00]&amp;lt;");
  CKzData doc;
  // Load, given a media path, a song length and a lyrics file, still decodes once, so "&amp;lt;"
  // ends as "&lt;" and not "<".
  ASSERT_EQ(doc.Load(u"/m/a.mp3", 60000, PathFromNative(dir.File("a.lrc")), false, 0), kOk);
  EXPECT_EQ(doc.GetLine(0)->fragments[0].text, u"&lt;");
}

}  // namespace
}  // namespace cz::test
