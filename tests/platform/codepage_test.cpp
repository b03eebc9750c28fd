#include "platform/codepage.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace cz {
namespace {

TEST(CodePage, LocaleChoosesTheSystemCodePage) {
  const std::pair<const char*, int> cases[] = {
      {"zh_CN.UTF-8", 936}, {"zh_TW.UTF-8", 950}, {"zh_HK", 950}, {"ja_JP.UTF-8", 932}, {"ko_KR", 949},
      {"ru_RU.UTF-8", 1251}, {"uk_UA", 1251}, {"el_GR", 1253}, {"tr_TR", 1254}, {"he_IL", 1255},
      {"ar_EG", 1256}, {"lt_LT", 1257}, {"vi_VN", 1258}, {"th_TH", 874}, {"pl_PL", 1250},
      {"de_DE.UTF-8", 1252}, {"C", 1252}, {"C.UTF-8", 1252},
  };
  for (const auto& [locale, cp] : cases) EXPECT_EQ(CodePageForLocale(locale), cp) << locale;
}

TEST(CodePage, TheSettingOverridesTheDefault) {
  SetSystemCodePage(936);
  EXPECT_EQ(SystemCodePage(), 936);
  EXPECT_EQ(DecodeCodePage(0, "\xD6\xD0"), u"\u4E2D");
  SetSystemCodePage(12345);  // unknown: forgotten
  EXPECT_NE(SystemCodePage(), 12345);
  SetSystemCodePage(0);
}

TEST(CodePage, UnencodableCharactersBecomeQuestionMarks) {
  bool lossy = false;
  EXPECT_EQ(EncodeCodePage(1252, u"caf\u00E9 \u4E2D", &lossy), "caf\xE9 ?");
  EXPECT_TRUE(lossy);
  EXPECT_EQ(EncodeCodePage(936, u"\u4E2D", &lossy), "\xD6\xD0");
  EXPECT_FALSE(lossy);
}

TEST(CodePage, ForeignTextIsDecodedByMarkThenUtf8ThenSystemCodePage) {
  SetSystemCodePage(1251);
  struct Case {
    std::string bytes;
    DecodedText::Form form;
    std::u16string text;
  } cases[] = {
      {std::string("\xFF\xFE" "a\0\x2D\x4E", 6), DecodedText::Form::Utf16Bom, u"a\u4E2D"},
      {"\xEF\xBB\xBF" "a", DecodedText::Form::Utf8Bom, u"a"},
      {"\xD0\x96", DecodedText::Form::Utf8, u"\u0416"},
      {"\xC6", DecodedText::Form::CodePage, u"\u0416"},
      {std::string("\xFE\xFF\x00" "a", 4), DecodedText::Form::CodePage, std::u16string(u"\u044E\u044F\u0000a", 4)},  // big-endian has no mark here
  };
  for (const auto& c : cases) {
    const DecodedText d = DecodeForeignText(c.bytes);
    EXPECT_EQ(d.form, c.form);
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(EncodeInForm(d.text, d.form, d.codePage), c.bytes);
  }
  SetSystemCodePage(0);
}

}  // namespace
}  // namespace cz
