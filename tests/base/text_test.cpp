/*
 * Checks the text helpers: UTF-8 to UTF-16 and back, with invalid input replaced rather than
 * dropped, and native paths whose bytes are not UTF-8 surviving the round trip. It also covers
 * little-endian UTF-16 byte strings, case-insensitive comparison beyond ASCII, and the
 * leading-integer parse used for settings.
 */
#include "base/text.h"

#include <gtest/gtest.h>

namespace cz {
namespace {

TEST(Text, Utf8RoundTripsEveryPlane) {
  const std::string s = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x8E\xB5";  // a, e-acute, CJK, a musical note
  const std::u16string w = Utf8ToUtf16(s);
  EXPECT_EQ(w, u"a\u00E9\u4E2D\U0001F3B5");
  EXPECT_EQ(Utf16ToUtf8(w), s);
}

TEST(Text, InvalidUtf8BecomesReplacementCharacter) {
  EXPECT_EQ(Utf8ToUtf16("a\xFF"
                        "b"),
            u"a\uFFFD"
            "b");
  // Each bad byte gets its own replacement character: two bytes give two U+FFFD here, and three
  // bytes give three on the next line.
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
  EXPECT_EQ(Utf8ToUtf16("\xE4\xB8"), u"\uFFFD\uFFFD");            // cut short
  EXPECT_FALSE(IsValidUtf8("\xE4\xB8"));
  EXPECT_TRUE(IsValidUtf8("\xE4\xB8\xAD"));
}

TEST(Text, PathsWithLegacyBytesSurviveTheRoundTrip) {
  const std::string latin1Name = "/music/caf\xE9.mp3";
  const std::u16string wide = PathFromNative(latin1Name);
  // A name that is not valid UTF-8 must come back byte for byte, not with replacement characters.
  EXPECT_EQ(NativePath(wide), latin1Name);
  EXPECT_EQ(NativePath(PathFromNative("/m/\xE4\xB8\xAD.mp3")), "/m/\xE4\xB8\xAD.mp3");
}

TEST(Text, LoneSurrogatesDoNotProduceInvalidUtf8) {
  const std::u16string lone = {u'a', char16_t(0xD800), u'b'};
  EXPECT_EQ(Utf16ToUtf8(lone),
            "a\xEF\xBF\xBD"
            "b");
}

TEST(Text, CaseInsensitiveComparisonFoldsBeyondAscii) {
  EXPECT_TRUE(EqualsNoCase(u"Volume", u"VOLUME"));
  EXPECT_TRUE(EqualsNoCase(u"\u00C9T\u00C9", u"\u00E9t\u00E9"));
  // Strings of different length compare unequal even when one is a prefix of the other.
  EXPECT_FALSE(EqualsNoCase(u"Port", u"PortX"));
  EXPECT_TRUE(EndsWithNoCase(u"song.MP3", u".mp3"));
  EXPECT_TRUE(StartsWithNoCase(u"FILE://x", u"file://"));
}

TEST(Text, ParseLeadingIntLikeSettingsRead) {
  struct Case {
    std::u16string text;
    int32_t value;
  } cases[] = {
      {u"12", 12},
      {u" 12", 12},
      {u"\t-7x", -7},
      {u"+3", 3},
      {u"abc", 0},
      {u"", 0},
      {u"-", 0},
      {u"2147483647", 2147483647},
      {u"-2147483648", INT32_MIN},
      {u"99999999999999999999", INT32_MAX},
      {u"-99999999999999999999", INT32_MIN},
  };
  // The table shows the rules: leading spaces and tabs are skipped, one sign is allowed, parsing
  // stops at the first non-digit, and no digits gives 0. Values past the 32-bit range clamp to
  // INT32_MAX or INT32_MIN.
  for (const auto& c : cases) EXPECT_EQ(ParseLeadingInt(c.text), c.value) << U8(c.text);
}

}  // namespace
}  // namespace cz

namespace cz {
namespace {

TEST(Utf16LittleEndian, BytesToUnitsAndBack) {
  // The nine bytes make four UTF-16 units, one of them a surrogate pair; the ninth byte has no
  // partner and is dropped.
  const std::string bytes("\x41\x00\x16\x04\x3D\xD8\x00\xDE\x7F", 9);  // A, Ж, a surrogate pair, odd byte
  const std::u16string text = Utf16FromLittleEndian(bytes);
  EXPECT_EQ(text, u"AЖ😀");
  std::string out("x");
  AppendUtf16LittleEndian(out, text);
  // Appending keeps the existing x and adds back only the eight paired bytes.
  EXPECT_EQ(out, "x" + bytes.substr(0, 8));
  EXPECT_EQ(Utf16FromLittleEndian(std::string_view()), u"");
}

}  // namespace
}  // namespace cz
