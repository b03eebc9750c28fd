/*
 * Tests Format, FormatTo and SameConversions, which do printf-style formatting into UTF-16. Narrow
 * string arguments are read as UTF-8. An argument of the wrong kind, a missing argument, %n or a
 * trailing % makes FormatTo fail; Format then gives back the pattern unchanged. CStrPrintf grows
 * to fit long texts and puts a fixed message in their place past its limit or on a bad argument.
 */
#include "base/format.h"

#include <gtest/gtest.h>

namespace cz {
namespace {

TEST(Format, PrintfConversions) {
  struct Case {
    std::u16string got, want;
  } cases[] = {
      {Format(u"%d|%5d|%-5d|%05d", 42, 42, 42, 42), u"42|   42|42   |00042"},
      {Format(u"%u %x %X %o", 4294967295u, 255, 255, 8), u"4294967295 ff FF 10"},
      {Format(u"%x", -1), u"ffffffff"},
      {Format(u"%s and %s", u"wide", "utf-8 \xC3\xA9"), u"wide and utf-8 \u00E9"},
      {Format(u"[%8s][%-4s][%.2s]", u"abc", u"ab", u"abcdef"), u"[     abc][ab  ][ab]"},
      {Format(u"%c%c", u'\u4E2D', 65), u"\u4E2DA"},
      {Format(u"%.2f %e", 3.14159, 1000.0), u"3.14 1.000000e+03"},
      {Format(u"%ld %lld %I64d", 1L, 2LL, 3LL), u"1 2 3"},
      {Format(u"%*d|%-*d", 4, 7, 3, 8), u"   7|8  "},
      {Format(u"100%%"), u"100%"},
      {Format(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
  };
  // Each case is formatted when the array is built, so the loop only compares results.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, MismatchedOrMissingArgumentsFailInsteadOfReadingGarbage) {
  std::u16string out;
  const FormatArg number[] = {42};
  EXPECT_FALSE(FormatTo(out, u"%s", number));
  const FormatArg text[] = {u"x"};
  EXPECT_FALSE(FormatTo(out, u"%d", text));
  EXPECT_FALSE(FormatTo(out, u"%d %d", number));
  EXPECT_FALSE(FormatTo(out, u"%n", number));
  // A lone % at the end is an error, not a literal percent sign.
  EXPECT_FALSE(FormatTo(out, u"trailing %", {}));
  // A failed format returns the pattern as it was given.
  EXPECT_EQ(Format(u"%s items", 3), u"%s items");  // a bad translation shows, it doesn't crash
}

TEST(Format, SameConversionsComparesPlaceholdersInOrder) {
  EXPECT_TRUE(SameConversions(u"Url: %s\r\nHttp %d error!", u"Adresse : %s, erreur HTTP %d"));
  // "%%" is not a placeholder, so only the single %s in each text is compared.
  EXPECT_TRUE(SameConversions(u"100%% of %s", u"%s: 100%%"));
  EXPECT_FALSE(SameConversions(u"%s %d", u"%d %s"));
  EXPECT_FALSE(SameConversions(u"%s", u"%s %s"));
  EXPECT_FALSE(SameConversions(u"%d", u"%n"));
}

// A 70000-character text fits, while 200000 characters exceed the limit and give the fixed message
// instead.
TEST(CStrPrintf, GrowsToLongTextsAndGivesUpPastTheLimit) {
  const std::u16string seventy(70000, u'a');
  CStrPrintf fits(u"%s", seventy);
  EXPECT_EQ(fits.Text(), seventy);
  EXPECT_EQ(fits.Length(), 70000u);
  CStrPrintf tooLong(u"%s", std::u16string(200000, u'a'));
  EXPECT_EQ(tooLong.Text(), u"Insufficient log buffer space!");
  CStrPrintf badArgument(u"%d", u"text");
  EXPECT_EQ(badArgument.Text(), u"CStrPrintf format, Exception catched!");
  CStrPrintf message(u"Url: %s\r\nHttp %d error!\r\n%s", u"http://x/", 404, u"Not found.");
  EXPECT_EQ(message.Text(), u"Url: http://x/\r\nHttp 404 error!\r\nNot found.");
}

}  // namespace
}  // namespace cz
