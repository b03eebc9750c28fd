// The encoding conversions against an independent oracle: Perl's Encode, whose cp9xx and cp125x
// tables come from Microsoft's published tables (not from glibc's iconv, which differs). The oracle
// runs at test time: tests/data/encoding/oracle.pl prints every mapping of a code page (see there).
//
// What is compared, for every byte row of the table:
//  - decoding: every byte sequence the oracle decodes to a character (all single bytes, and all
//    lead/trail pairs of the double-byte code pages) decodes to the same character here;
//  - encoding: every BMP character the oracle maps both ways encodes to the same bytes here;
//  - every other BMP character encodes to '?' (no "best fit": PORTING.md "Code pages"), except the
//    few that ICU's Windows tables map and Microsoft's published tables leave undefined (listed in
//    IcuOnlyMapping); those round-trip here.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>

#include "lyrics/encoding.h"
#include "base/text.h"
#include "test_support.h"

namespace cz {
namespace {

struct Oracle {
  std::vector<std::pair<std::string, char16_t>> decode;  // bytes -> unit
  std::vector<std::pair<char16_t, std::string>> encode;  // unit -> bytes
};

std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::string ToHex(std::string_view bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    out += buf;
  }
  return out;
}

std::string UnitsToHex(std::u16string_view text) {
  std::string out;
  char buf[8];
  for (char16_t c : text) {
    std::snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

Oracle RunOracle(const std::string& perlName) {
  std::string text;
  const int status = test::RunCommand("perl '" + test::DataPath("encoding/oracle.pl") + "' " + perlName, &text);
  EXPECT_EQ(status, 0) << "perl with Encode is needed (scripts/packages/encoding.txt)";
  Oracle o;
  std::istringstream in(text);
  std::string kind, a, b;
  while (in >> kind >> a >> b) {
    if (kind == "D") o.decode.emplace_back(FromHex(a), static_cast<char16_t>(std::stoul(b, nullptr, 16)));
    if (kind == "E") o.encode.emplace_back(static_cast<char16_t>(std::stoul(a, nullptr, 16)), FromHex(b));
  }
  return o;
}

bool IsDoubleByte(int codePage) { return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950; }

// Characters that ICU's Windows tables map and Microsoft's published tables (so the oracle) leave
// undefined. In the single-byte code pages these are the bytes 0x80..0x9F that the oracle does not
// decode (undefined), which Windows' own conversion also maps to the C1 control of the same number.
std::optional<std::string> IcuOnlyMapping(int codePage, char16_t u, const Oracle& o) {
  if (!IsDoubleByte(codePage) && u >= 0x80 && u <= 0x9F) {
    const std::string byte(1, static_cast<char>(u));
    for (const auto& [b, unit] : o.decode)
      if (b == byte) return std::nullopt;
    return byte;
  }
  if (codePage == 874 && u >= 0xF8C1 && u <= 0xF8C4) return std::string(1, static_cast<char>(0xDB + (u - 0xF8C1)));
  if (codePage == 874 && u >= 0xF8C5 && u <= 0xF8C8) return std::string(1, static_cast<char>(0xFC + (u - 0xF8C5)));
  if (codePage == 1253 && u == 0xAA) return std::string("\xAA");
  if (codePage == 932 && u == 0xF86F) return std::string("\x87\x82");  // one way: 87 82 is U+2116
  return std::nullopt;
}

struct RowCase {
  int id;
  int codePage;
  const char* perlName;
};
void PrintTo(const RowCase& c, std::ostream* os) { *os << "row " << c.id << " (" << c.perlName << ")"; }

class EncodingOracle : public ::testing::TestWithParam<RowCase> {};

TEST_P(EncodingOracle, DecodesEveryDefinedSequenceLikeTheOracle) {
  const RowCase& c = GetParam();
  ASSERT_EQ(EffectiveCodePage(c.id), c.codePage);
  const Oracle o = RunOracle(c.perlName);
  ASSERT_GT(o.decode.size(), IsDoubleByte(c.codePage) ? 7000u : 120u);
  // All sequences at once (each is a whole character, so they may follow each other), then one by
  // one where the whole differs, to name the first differences.
  std::string bytes;
  std::u16string expected;
  for (const auto& [b, u] : o.decode) {
    bytes += b;
    expected += u;
  }
  const std::u16string got = BytesToWide(bytes, c.id);
  if (got == expected) return;
  int reported = 0;
  for (const auto& [b, u] : o.decode) {
    const std::u16string one = BytesToWide(b, c.id);
    if (one != std::u16string(1, u) && reported++ < 10)
      ADD_FAILURE() << c.perlName << " " << ToHex(b) << ": " << UnitsToHex(one) << ", oracle "
                    << UnitsToHex(std::u16string(1, u));
  }
  EXPECT_GT(reported, 0) << "the whole differs but no single sequence does";
}

TEST_P(EncodingOracle, EncodesEveryTwoWayCharacterLikeTheOracleAndTheRestAsQuestionMarks) {
  const RowCase& c = GetParam();
  const Oracle o = RunOracle(c.perlName);
  ASSERT_GT(o.encode.size(), IsDoubleByte(c.codePage) ? 7000u : 120u);
  std::vector<bool> mapped(0x10000, false);
  std::u16string text;
  std::string expected;
  for (const auto& [u, b] : o.encode) {
    mapped[u] = true;
    text += u;
    expected += b;
  }
  bool lossy = true;
  std::string got = WideToBytes(text, c.id, &lossy);
  EXPECT_FALSE(lossy);
  if (got != expected) {
    int reported = 0;
    for (const auto& [u, b] : o.encode) {
      const std::string one = WideToBytes(std::u16string(1, u), c.id);
      if (one != b && reported++ < 10)
        ADD_FAILURE() << c.perlName << " U+" << UnitsToHex(std::u16string(1, u)) << ": " << ToHex(one) << ", oracle "
                      << ToHex(b);
    }
  }

  // Everything else in the BMP.
  text.clear();
  expected.clear();
  std::vector<char16_t> extras;
  for (char32_t u = 0; u < 0x10000; ++u) {
    if (mapped[u] || (u >= 0xD800 && u <= 0xDFFF)) continue;
    text += static_cast<char16_t>(u);
    if (auto b = IcuOnlyMapping(c.codePage, static_cast<char16_t>(u), o)) {
      expected += *b;
      extras.push_back(static_cast<char16_t>(u));
    } else {
      expected += '?';
    }
  }
  got = WideToBytes(text, c.id, &lossy);
  EXPECT_TRUE(lossy);
  if (got != expected) {
    int reported = 0;
    for (char16_t u : text) {
      const std::string one = WideToBytes(std::u16string(1, u), c.id);
      const std::string want = IcuOnlyMapping(c.codePage, u, o).value_or("?");
      if (one != want && reported++ < 10)
        ADD_FAILURE() << c.perlName << " U+" << UnitsToHex(std::u16string(1, u))
                      << " (not in the oracle's table): " << ToHex(one) << ", expected " << ToHex(want);
    }
  }
  // The extras of the single-byte code pages come back as themselves.
  for (char16_t u : extras) {
    const std::string b = *IcuOnlyMapping(c.codePage, u, o);
    if (!IsDoubleByte(c.codePage)) {
      EXPECT_EQ(BytesToWide(b, c.id), std::u16string(1, u)) << ToHex(b);
    }
  }
  // Outside the BMP nothing is mapped: one '?' per character, not per unit.
  EXPECT_EQ(WideToBytes(u"\U00020000\U0001F600", c.id), "??");
}

const RowCase kRows[] = {
    {1, 1256, "cp1256"},  {2, 1257, "cp1257"},  {3, 1250, "cp1250"},  {4, 936, "cp936"},    {5, 950, "cp950"},
    {6, 1251, "cp1251"},  {7, 1253, "cp1253"},  {8, 1255, "cp1255"},  {9, 932, "cp932"},    {10, 949, "cp949"},
    {11, 1252, "cp1252"}, {12, 874, "cp874"},   {13, 1254, "cp1254"}, {16, 1258, "cp1258"}, {17, 1252, "cp1252"},
    {18, 1250, "cp1250"}, {19, 1251, "cp1251"},
};
INSTANTIATE_TEST_SUITE_P(ByteRows, EncodingOracle, ::testing::ValuesIn(kRows), [](const auto& info) {
  return "row" + std::to_string(info.param.id) + "_" + info.param.perlName;
});

// Bytes where the Windows tables (so the program) and glibc's iconv (the other tables a Linux
// program meets) give different characters. Values from Perl's Encode; iconv's in the comments.
TEST(EncodingOracle, WindowsTablesWhereIconvDiffers) {
  struct Case {
    int id;
    const char* bytes;
    char16_t unit;
  };
  const Case cases[] = {
      {4, "\x80", 0x20AC},       // euro sign; GB2312: invalid
      {4, "\xA1\xA4", 0x00B7},   // GB2312: U+30FB
      {4, "\xA1\xAA", 0x2014},   // GB2312: U+2015
      {9, "\x5C", 0x005C},       // SHIFT_JIS: U+00A5 yen sign
      {9, "\x7E", 0x007E},       // SHIFT_JIS: U+203E overline
      {9, "\x81\x60", 0xFF5E},   // SHIFT_JIS: U+301C wave dash
      {9, "\x81\x5F", 0xFF3C},   // SHIFT_JIS: U+005C
      {9, "\x81\x61", 0x2225},   // SHIFT_JIS: U+2016
      {9, "\x81\x7C", 0xFF0D},   // SHIFT_JIS: U+2212
      {9, "\x1A", 0x001A},       // ICU's ibm-943 alone: U+001C (IBM's swapped control codes)
      {9, "\x1C", 0x001C},       // ibm-943: U+007F
      {9, "\x7F", 0x007F},       // ibm-943: U+001A
      {9, "\x80", 0x0080},       // ibm-943: unmapped
      {9, "\xA0", 0xF8F0},       // ibm-943: unmapped
      {9, "\xFF", 0xF8F3},       // ibm-943: unmapped
      {9, "\x87\x54", 0x2160},   // NEC row 13, roman numeral one
      {9, "\xFA\x5C", 0x7E8A},   // IBM extension
      {10, "\x81\x41", 0xAC02},  // EUC-KR: invalid (Windows' unified Hangul code)
      {5, "\xA1\x45", 0x2027},  {5, "\xA1\xC3", 0xFFE3},
      {5, "\xF9\xF9", 0x2550},  // Big5: invalid (Windows' Eten extension)
      {12, "\x80", 0x20AC},     {16, "\xD2", 0x0309},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BytesToWide(c.bytes, c.id), std::u16string(1, c.unit)) << c.id << " " << ToHex(c.bytes);
    EXPECT_EQ(WideToBytes(std::u16string(1, c.unit), c.id), c.bytes) << c.id << " " << ToHex(c.bytes);
  }
  // Characters with two byte sequences encode to the one Windows picks.
  struct Encoded {
    int id;
    char16_t unit;
    const char* bytes;
  };
  const Encoded encoded[] = {
      {5, 0x5341, "\xA4\x51"}, {5, 0x2550, "\xF9\xF9"}, {9, 0x2252, "\x81\xE0"}, {9, 0xFFE2, "\x81\xCA"},
      {9, 0x2170, "\xFA\x40"}, {9, 0x2235, "\x81\xE6"}, {9, 0x7E8A, "\xFA\x5C"},
  };
  for (const Encoded& e : encoded)
    EXPECT_EQ(WideToBytes(std::u16string(1, e.unit), e.id), e.bytes)
        << e.id << " U+" << UnitsToHex(std::u16string(1, e.unit));
  EXPECT_EQ(BytesToWide("\xA2\xCC", 5), u"\u5341");  // the duplicate decodes too
}

TEST(EncodingOracle, Utf8RowAgreesWithPerl) {
  // Every 37th code point of all planes (surrogates left out), as Perl writes it in UTF-8.
  std::u16string text;
  for (char32_t u = 1; u <= 0x10FFFF; u += 37) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    if (u < 0x10000) {
      text += static_cast<char16_t>(u);
    } else {
      text += static_cast<char16_t>(0xD800 + ((u - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((u - 0x10000) & 0x3FF));
    }
  }
  std::string perl;
  ASSERT_EQ(test::RunCommand("perl -MEncode -e 'binmode STDOUT; for (my $u = 1; $u <= 0x10FFFF; $u += 37) "
                             "{ next if $u >= 0xD800 && $u <= 0xDFFF; print encode(\"UTF-8\", chr $u) }'",
                             &perl),
            0);
  EXPECT_EQ(WideToBytes(text, 15), perl);
  EXPECT_EQ(BytesToWide(perl, 15), text);
  EXPECT_EQ(RecodeToUtf8(perl, 15), perl);
}

}  // namespace
}  // namespace cz
