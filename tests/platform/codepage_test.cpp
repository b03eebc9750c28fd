/*
 * Tests code-page conversion: picking a page from a locale name, a process-wide setting that
 * overrides it, encoding and decoding with '?' for characters a page lacks, decoding foreign text
 * by mark, then UTF-8, then a legacy or system page, and detecting legacy pages from raw bytes.
 * Tests that call SetSystemCodePage set it back to 0 at the end, so later tests see the locale
 * default again. Round trips through EncodeInForm check that a decode keeps the form and page
 * needed to write the same bytes back.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "base/text.h"
#include "test_support.h"

namespace cz {
namespace {

// Only language and territory decide: encoding suffixes such as .UTF-8 are ignored, and C or a
// language not listed, such as German, falls back to 1252.
TEST(CodePage, LocaleChoosesTheSystemCodePage) {
  const std::pair<const char*, int> cases[] = {
      {"zh_CN.UTF-8", 936},  {"zh_TW.UTF-8", 950}, {"zh_HK", 950},    {"ja_JP.UTF-8", 932}, {"ko_KR", 949},
      {"ru_RU.UTF-8", 1251}, {"uk_UA", 1251},      {"el_GR", 1253},   {"tr_TR", 1254},      {"he_IL", 1255},
      {"ar_EG", 1256},       {"lt_LT", 1257},      {"vi_VN", 1258},   {"th_TH", 874},       {"pl_PL", 1250},
      {"de_DE.UTF-8", 1252}, {"C", 1252},          {"C.UTF-8", 1252},
  };
  for (const auto& [locale, cp] : cases) EXPECT_EQ(CodePageForLocale(locale), cp) << locale;
}

TEST(CodePage, TheSettingOverridesTheDefault) {
  SetSystemCodePage(936);
  EXPECT_EQ(SystemCodePage(), 936);
  // Code page 0 here decodes with the system page set just above, 936.
  EXPECT_EQ(DecodeCodePage(0, "\xD6\xD0"), u"\u4E2D");
  SetSystemCodePage(12345);  // unknown: forgotten
  EXPECT_NE(SystemCodePage(), 12345);
  // Setting 0 returns to the locale's default page, as SystemCodePageIsLocaleDefault confirms in a
  // later test.
  SetSystemCodePage(0);
}

TEST(CodePage, UnencodableCharactersBecomeQuestionMarks) {
  bool lossy = false;
  // lossy is set when any character was replaced: 1252 holds the accented e but not the CJK
  // character, so only that one becomes '?'.
  EXPECT_EQ(EncodeCodePage(1252, u"caf\u00E9 \u4E2D", &lossy), "caf\xE9 ?");
  EXPECT_TRUE(lossy);
  EXPECT_EQ(EncodeCodePage(936, u"\u4E2D", &lossy), "\xD6\xD0");
  EXPECT_FALSE(lossy);
}

TEST(CodePage, ForeignTextIsDecodedByMarkThenUtf8ThenSystemCodePage) {
  // With a page named explicitly, Detect mode does no legacy detection, so unmarked bytes that are
  // not valid UTF-8 fall to 1251.
  SetSystemCodePage(1251);
  struct Case {
    std::string bytes;
    DecodedText::Form form;
    std::u16string text;
  } cases[] = {
      {std::string("\xFF\xFE"
                   "a\0\x2D\x4E",
                   6),
       DecodedText::Form::Utf16Bom, u"a\u4E2D"},
      {"\xEF\xBB\xBF"
       "a",
       DecodedText::Form::Utf8Bom, u"a"},
      {"\xD0\x96", DecodedText::Form::Utf8, u"\u0416"},
      {"\xC6", DecodedText::Form::CodePage, u"\u0416"},
      {std::string("\xFE\xFF\x00"
                   "a",
                   4),
       DecodedText::Form::CodePage, std::u16string(u"\u044E\u044F\u0000a", 4)},  // big-endian has no mark here
  };
  for (const auto& c : cases) {
    const DecodedText d = DecodeForeignText(c.bytes, Legacy::Detect);
    EXPECT_EQ(d.form, c.form);
    EXPECT_EQ(d.text, c.text);
    // Encoding in the decoded form and page must give back the exact input bytes, mark included.
    EXPECT_EQ(EncodeInForm(d.text, d.form, d.codePage), c.bytes);
  }
  SetSystemCodePage(0);
}

TEST(CodePage, LegacyPagesAreRecognisedOnlyWhereAskedAndNotWhenTheUserNamedOne) {
  SetSystemCodePage(0);
  // Detection only runs while the page comes from the locale; a page named in the environment
  // turns it off, so nothing can be shown.
  if (!SystemCodePageIsLocaleDefault()) GTEST_SKIP() << "CADENZO_CODEPAGE is set: no detection";
  const std::string gbk = test::ReadFileBytes(test::DataPath("encoding/legacy/zh-gbk.lrc"));
  const std::u16string text = U16(test::ReadFileBytes(test::DataPath("encoding/legacy/zh-gbk.txt")));
  EXPECT_EQ(DetectLegacyCodePage(gbk), 936);
  EXPECT_EQ(DetectLegacyCodePage(gbk, LegacyPages::DoubleByteOnly), 936);
  const std::string cp1251 = test::ReadFileBytes(test::DataPath("encoding/legacy/ru-1251.lrc"));
  EXPECT_EQ(DetectLegacyCodePage(cp1251), 1251);
  // DoubleByteOnly restricts detection to double-byte pages, so the 1251 file yields 0 there while
  // GBK still yields 936.
  EXPECT_EQ(DetectLegacyCodePage(cp1251, LegacyPages::DoubleByteOnly), 0);
  EXPECT_EQ(DetectLegacyCodePage("plain ASCII [00:01.00]"), 0);
  // An answer the bytes don't bear out is no answer: a lead byte cut off at the end.
  EXPECT_EQ(DetectLegacyCodePage(gbk + "\x81"), 0);

  // Detect mode on the GBK file finds 936, decodes the expected first line, and re-encodes to the
  // identical bytes.
  DecodedText d = DecodeForeignText(gbk, Legacy::Detect);
  EXPECT_EQ(d.form, DecodedText::Form::CodePage);
  EXPECT_EQ(d.codePage, 936);
  EXPECT_NE(d.text.find(text.substr(0, text.find(u'\n'))), std::u16string::npos);
  EXPECT_EQ(EncodeInForm(d.text, d.form, d.codePage), gbk);
  // SystemCodePage mode skips detection and takes whatever the system page is.
  EXPECT_EQ(DecodeForeignText(gbk, Legacy::SystemCodePage).codePage, SystemCodePage());

  // Once a page is named, detection answers 0 and Detect decoding uses the named 1252.
  SetSystemCodePage(1252);
  EXPECT_FALSE(SystemCodePageIsLocaleDefault());
  EXPECT_EQ(DetectLegacyCodePage(gbk), 0);
  EXPECT_EQ(DecodeForeignText(gbk, Legacy::Detect).codePage, 1252);
  SetSystemCodePage(0);
  EXPECT_TRUE(SystemCodePageIsLocaleDefault());
}

TEST(CodePage, Cp932FollowsWindowsWhereIbm943Differs) {
  // ICU's ibm-943 swaps 0x1A/0x1C/0x7F and leaves 0x80, 0xA0, 0xFD..0xFF unmapped.
  const std::string bytes("\x1A\x1C\x7F\x80\xA0\xFD\xFE\xFF\x5C\x7E\x81\x60", 12);
  const std::u16string text = u"\x1A\x1C\x7F\x80\uF8F0\uF8F1\uF8F2\uF8F3\\~\uFF5E";
  EXPECT_EQ(DecodeCodePage(932, bytes), text);
  // lossy starts true so the check shows EncodeCodePage clears it on an encode with no
  // replacements.
  bool lossy = true;
  EXPECT_EQ(EncodeCodePage(932, text, &lossy), bytes);
  EXPECT_FALSE(lossy);
  EXPECT_EQ(DecodeCodePage(932, "\x82"), u"\uFFFD");  // a lead byte alone: U+FFFD, not ICU's U+001A
}

TEST(CodePage, EveryUnencodableCharacterIsAQuestionMark) {
  bool lossy = false;
  // A zero-width joiner, a U+FEFF inside the text and a character beyond the BMP each become one
  // '?', the last though it takes two UTF-16 units.
  EXPECT_EQ(EncodeCodePage(1252, u"a\u200Db\uFEFFc\U0001F600", &lossy), "a?b?c?");  // ignorables too
  EXPECT_TRUE(lossy);
}

TEST(CodePage, ThreadsConvertAtTheSameTime) {
  // Each thread keeps converters of its own between conversions; they must never be shared.
  const std::u16string chinese = u"\u4E2D\u6587\u6B4C\u8BCD [00:01.00]";
  const std::u16string japanese = u"\u65E5\u672C\u8A9E\uFF5E\u6B4C\u8A5E";
  const std::string gbk = EncodeCodePage(936, chinese), sjis = EncodeCodePage(932, japanese);
  std::vector<std::thread> threads;
  // One counter per thread, so no two threads write the same int.
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      // 2000 rounds alternating 936 and 932 in both directions make each thread switch between its
      // converters many times.
      for (int i = 0; i < 2000; ++i) {
        if (DecodeCodePage(936, gbk) != chinese || EncodeCodePage(932, japanese) != sjis) ++failures[t];
        if (DecodeCodePage(932, sjis) != japanese || EncodeCodePage(936, chinese) != gbk) ++failures[t];
      }
    });
  for (auto& th : threads) th.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

}  // namespace
}  // namespace cz
