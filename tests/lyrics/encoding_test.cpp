// The encoding table, its lookups, byte-order marks, the UTF-8 rule and whole text files.
// The conversions against an independent oracle are in encoding_oracle_test.cpp.
#include "lyrics/encoding.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/codepage.h"
#include "base/text.h"
#include "test_support.h"

namespace cz {
namespace {

using test::TempDir;

// Sets the system code page for one test and forgets it afterwards.
class SystemCodePageScope {
 public:
  // Each test that needs a particular system code page builds one of these on the stack, so the
  // code page lasts exactly as long as the test body.
  explicit SystemCodePageScope(int codePage) { SetSystemCodePage(codePage); }
  // Resetting in the destructor also runs when an ASSERT returns early from the test body, which a
  // plain call at the end of the test would miss; later tests then start from code page 0 again.
  ~SystemCodePageScope() { SetSystemCodePage(0); }
};

// Each row is reached by what names it, and converts text of its own script both ways without loss.
TEST(EncodingTable, EveryRowIsFoundByItsNamesAndRoundTripsItsScript) {
  const auto table = EncodingTable();
  // The table size and kEncodingCount must agree, so a row added without updating the constant (or
  // the reverse) fails here before the per-row loop runs.
  ASSERT_EQ(table.size(), static_cast<size_t>(kEncodingCount));
  // Text each code page can hold; the rows of code page 0 follow the system's and are tested below.
  struct Sample {
    int codePage;
    const char16_t* text;
  };
  // Every nonzero code page in the table needs an entry here, or the ASSERT in the loop stops the
  // test; the 65001 sample carries U+1F3B5 as a surrogate pair, so the UTF-8 row must round-trip
  // characters outside the BMP.
  const Sample samples[] = {
      {1256, u"\u0645\u0631\u062D\u0628\u0627"},
      {1257, u"\u0104\u010D\u0119\u0117\u012F\u0161\u0173\u016B\u017E"},
      {1250, u"Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105"},
      {936, u"\u4E2D\u6587\u6B4C\u8BCD"},
      {950, u"\u4E2D\u6587\u6B4C\u8A5E"},
      {1251, u"\u041F\u0440\u0438\u0432\u0435\u0442"},
      {1253, u"\u0393\u03B5\u03B9\u03AC"},
      {1255, u"\u05E9\u05DC\u05D5\u05DD"},
      {932, u"\u65E5\u672C\u8A9E\u306E\u6B4C"},
      {949, u"\uD55C\uAD6D\uC5B4 \uAC00\uC0AC"},
      {874, u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35"},
      {1254, u"T\u00FCrk\u00E7e \u015Fark\u0131"},
      {65001, u"\u4E2D\u6587 \u041F\u0440\u0438\u0432\u0435\u0442 \U0001F3B5"},
      {1258, u"\u0111\u01B0\u01A1\u00EA"},
      {1252, u"Gr\u00FC\u00DFe, caf\u00E9 \u20AC"},
  };
  for (const EncodingRow& row : table) {
    // The lookup is compared by address, so EncodingById must hand back the table's own row, not a
    // copy.
    EXPECT_EQ(&EncodingById(row.id), &row);
    EXPECT_EQ(EncodingByAnyName(row.displayName).id, row.id) << U8(row.displayName);
    // Names and aliases may be shared by rows of one code page; the first such row answers.
    for (std::u16string_view name : {row.name, row.alias}) {
      if (name.empty()) continue;
      // This compares code pages rather than ids because a shared name resolves to the first row
      // that has it; for example, a name shared by rows 11 and 17 can only answer 11.
      EXPECT_EQ(EncodingById(EncodingIndexByName(name)).codePage, row.codePage) << U8(name);
    }
    // Rows with code page 0 convert with whatever the system code page is, so their samples are
    // checked by the system-default tests below.
    if (row.codePage == 0) continue;
    const auto sample = std::find_if(std::begin(samples), std::end(samples),
                                     [&](const Sample& x) { return x.codePage == row.codePage; });
    ASSERT_NE(sample, std::end(samples)) << row.codePage;
    // Starting at true means the check below passes only if WideToBytes actually writes false.
    bool lossy = true;
    const std::string bytes = WideToBytes(sample->text, row.id, &lossy);
    EXPECT_FALSE(lossy) << row.id;
    EXPECT_EQ(BytesToWide(bytes, row.id), sample->text) << row.id;
  }
}

TEST(EncodingTable, IdsOutsideTheTableAreRowZero) {
  // Id 20 is the first id past the table, while 19 still answers as itself; negative and extreme
  // ids fall back to row 0 the same way.
  EXPECT_EQ(EncodingById(20).id, 0);
  EXPECT_EQ(EncodingById(-1).id, 0);
  EXPECT_EQ(EncodingById(INT32_MIN).id, 0);
  EXPECT_EQ(EncodingById(19).id, 19);
  EXPECT_TRUE(IsUnicodeEncoding(14));
  EXPECT_FALSE(IsUnicodeEncoding(15));
  // 34 is out of range and resolves to row 0, which is not the Unicode row even though row 14 is.
  EXPECT_FALSE(IsUnicodeEncoding(34));  // row 0
  EXPECT_TRUE(IsUtf8Encoding(15));
  EXPECT_FALSE(IsUtf8Encoding(14));
  EXPECT_FALSE(IsUtf8Encoding(-15));
}

TEST(EncodingLookup, ByName) {
  struct Case {
    const char16_t* name;
    int id;
  };
  // Matching is exact apart from ASCII case: a blank before or after, a missing hyphen ("utf8") or
  // a display name all give 0. Because 0 is also the id of row 0, the "systemdefault" case cannot
  // be told apart from a failed lookup.
  const Case cases[] = {
      {u"UTF-8", 15},
      {u"Big5", 5},
      {u"RUSSIAN", 19},
      {u"koi8-r", 0},
      {u"Thai", 12},
      {u"thai", 12},
      {u"WINDOWS-874", 12},
      {u"gb2312", 4},
      {u"GB2312", 4},
      {u"shiftjis", 9},
      {u"Shift_JIS", 9},
      {u"ks_c_5601-1987", 10},
      {u"hangeul", 10},
      {u"iso-8859-15", 11},
      {u"unicode", 14},
      {u"windows-1252", 17},
      {u"windows-1250", 3},
      {u"Windows-1250", 3},
      {u"easteurope", 18},
      {u"windows-1251", 6},
      {u"vietnamese", 16},
      {u"", 0},
      {u"utf-8 ", 0},
      {u" utf-8", 0},
      {u"utf8", 0},
      {u"systemdefault", 0},
      {u"Korean", 0},  // display names are not names
      // Only ASCII letters fold: the dotted capital I, the long s and a fullwidth U do not.
      {u"TURK\u0130SH", 0},
      {u"\u017Fhift_jis", 0},
      {u"\uFF35TF-8", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodingIndexByName(c.name), c.id) << U8(c.name);
}

TEST(EncodingLookup, ByNarrowNameUsesNamesNotAliases) {
  struct Case {
    const char* name;
    int id;
  };
  // The narrow lookup knows only names: "shiftjis", "russian" and "thai" find rows 9, 19 and 12
  // through the wide lookup, but give 0 here.
  const Case cases[] = {
      {"SHIFT_JIS", 9}, {"shiftjis", 0},     {"Windows-1251", 6}, {"russian", 0},
      {"UTF-8", 15},    {"unicode", 14},     {"big5", 5},         {"koi8-r", 0},
      {"", 0},          {"windows-874", 12}, {"thai", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodingIndexByNarrowName(c.name), c.id) << c.name;
}

TEST(EncodingLookup, ByAnyNameMapsMenuChoicesBack) {
  struct Case {
    const char16_t* text;
    int id;
  };
  // One call accepts display names, names and aliases, all without regard to ASCII case
  // ("KOREAN"). Text matching none of them falls back to row 0.
  const Case cases[] = {
      {u"Russian (Windows)", 19},
      {u"KOREAN", 10},
      {u"hangeul", 10},
      {u"systemdefault", 0},
      {u"Latin 9 (ISO)", 11},
      {u"nonsense", 0},
      {u"Unicode", 14},
      {u"Unicode (UTF-8)", 15},
      {u"utf-8", 15},
      {u"Thai (Windows)", 12},
      {u"Cyrillic (Windows)", 6},
      {u"windows-1251", 6},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodingByAnyName(c.text).id, c.id) << U8(c.text);
}

TEST(EncodingLookup, ListByteEncodingsLeavesOutUnicodeAndUtf8) {
  const auto names = ListByteEncodings();
  // There are 18 names: the 20 rows 0..19 minus the Unicode row 14 and the UTF-8 row 15. Because
  // those two are left out, names[13] is still row 13 (Turkish), but names[14] is already row 16
  // (Vietnamese).
  ASSERT_EQ(names.size(), 18u);
  EXPECT_EQ(names.front(), u"systemdefault");
  EXPECT_EQ(names.back(), u"Russian (Windows)");
  EXPECT_EQ(std::count(names.begin(), names.end(), u"Unicode"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), u"Unicode (UTF-8)"), 0);
  EXPECT_EQ(names[13], u"Turkish (Windows)");
  EXPECT_EQ(names[14], u"Vietnamese (Windows)");
}

TEST(EncodingLookup, SystemDefaultIsTheFirstRowWithTheSystemCodePage) {
  EXPECT_EQ(SystemDefaultName(), u"systemdefault");
  struct Case {
    int codePage;
    int id;
  };
  // The first row with the code page wins: 1252 gives row 11, not 17; 1250 gives 3, not 18; 1251
  // gives 6, not 19.
  const Case cases[] = {{1252, 11}, {936, 4}, {1250, 3}, {1251, 6}, {932, 9}, {874, 12}, {65001, 15}};
  for (const Case& c : cases) {
    SystemCodePageScope scope(c.codePage);
    EXPECT_EQ(SystemDefaultEncoding().id, c.id) << c.codePage;
    EXPECT_EQ(EffectiveCodePage(0), c.codePage);
    EXPECT_EQ(EffectiveCodePage(14), c.codePage);  // "unicode" converts with code page 0 too
    // An id outside the table resolves to row 0 and so also converts with the system code page.
    EXPECT_EQ(EffectiveCodePage(99), c.codePage);
  }
  EXPECT_EQ(EffectiveCodePage(11), 1252);  // "iso-8859-15" converts with 1252
  EXPECT_EQ(EffectiveCodePage(15), kCodePageUtf8);
}

TEST(EncodingConversion, RowsZeroAndFourteenUseTheSystemCodePage) {
  SystemCodePageScope scope(936);
  EXPECT_EQ(BytesToWide("\xD6\xD0", 0), u"\u4E2D");
  EXPECT_EQ(BytesToWide("\xD6\xD0", 14), u"\u4E2D");
  // Row 20 lies outside the table, so it decodes like row 0 with the system's 936.
  EXPECT_EQ(BytesToWide("\xD6\xD0", 20), u"\u4E2D");
  EXPECT_EQ(WideToBytes(u"\u4E2D", 0), "\xD6\xD0");
  EXPECT_EQ(WideToBytes(u"\u4E2D", 14), "\xD6\xD0");
  // This changes the code page inside the scope; the scope's destructor still resets it when the
  // test ends.
  SetSystemCodePage(1251);
  EXPECT_EQ(BytesToWide("\xCF\xF0\xE8", 0), u"\u041F\u0440\u0438");
}

TEST(EncodingConversion, Row11IsCodePage1252NotIso885915) {
  EXPECT_EQ(BytesToWide("\xA4\x80", 11), u"\u00A4\u20AC");  // ISO 8859-15 would give U+20AC for 0xA4
  // Encoding goes the same way: the euro sign becomes 0x80, the cp1252 byte, not 0xA4.
  EXPECT_EQ(WideToBytes(u"\u20AC", 11), "\x80");
}

TEST(EncodingConversion, Utf8Row) {
  EXPECT_EQ(BytesToWide("a\xE4\xB8\xAD\xF0\x9F\x98\x80", 15), u"a\u4E2D\U0001F600");
  EXPECT_EQ(WideToBytes(u"a\u4E2D\U0001F600", 15), "a\xE4\xB8\xAD\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8ToWide("\xE4\xB8\xAD"), u"\u4E2D");
  EXPECT_EQ(WideToUtf8(u"\u4E2D"), "\xE4\xB8\xAD");
  // The invalid 0xFF becomes a single U+FFFD, and decoding picks up again at the next byte, so the
  // 'b' survives.
  EXPECT_EQ(BytesToWide("a\xFF"
                        "b",
                        15),
            u"a\uFFFD"
            "b");                                                                    // not UTF-8
  // A truncated sequence gives one replacement character per byte left over, here two.
  EXPECT_EQ(BytesToWide("\xE4\xB8", 15), u"\uFFFD\uFFFD");                           // cut short
  // An encoded surrogate is refused byte by byte, so three bytes give three U+FFFD.
  EXPECT_EQ(BytesToWide("\xED\xA0\x80", 15), u"\uFFFD\uFFFD\uFFFD");                 // an encoded surrogate
  EXPECT_EQ(WideToBytes(std::u16string(1, u'\xD800') + u"x", 15), "\xEF\xBF\xBDx");  // lone surrogate
  EXPECT_EQ(BytesToWide("\xEF\xBB\xBFx", 15), u"\uFEFFx");  // a mark is not removed by a conversion
}

TEST(EncodingConversion, QuestionMarkForWhatTheCodePageLacks) {
  // Starting at false shows the call sets the flag; the clean call two lines down shows it also
  // clears the flag, instead of only ever setting it.
  bool lossy = false;
  EXPECT_EQ(WideToBytes(u"caf\u00E9 \u4E2D", 17, &lossy), "caf\xE9 ?");
  EXPECT_TRUE(lossy);
  EXPECT_EQ(WideToBytes(u"caf\u00E9", 17, &lossy), "caf\xE9");
  EXPECT_FALSE(lossy);
  EXPECT_EQ(WideToBytes(u"\U0001F600!", 4, &lossy), "?!");  // one '?' for a character outside the BMP
  EXPECT_TRUE(lossy);
  EXPECT_EQ(WideToBytes(std::u16string(1, u'\xDC00') + u"a", 9), "?a");  // lone surrogate
  // Characters that Windows' "best fit" would approximate get '?' too (Perl's cp932 gives 0x5C).
  EXPECT_EQ(WideToBytes(u"\u00A5", 9), "?");
  EXPECT_EQ(WideToBytes(u"\u301C", 9), "?");  // WAVE DASH: Windows 932 has FULLWIDTH TILDE instead
  // Default-ignorable characters are not dropped silently.
  EXPECT_EQ(WideToBytes(u"a\u200Db\u034Fc", 17), "a?b?c");
  // Empty input yields empty output and clears the flag that the previous call left set.
  EXPECT_EQ(WideToBytes(u"", 4, &lossy), "");
  EXPECT_FALSE(lossy);
}

TEST(EncodingConversion, BytesThatDoNotDecodeBecomeReplacementCharacters) {
  EXPECT_EQ(BytesToWide("\x81\x30"
                        "A",
                        4),
            u"\uFFFD0A");                          // 0x30 is no trail byte; it stays a digit
  EXPECT_EQ(BytesToWide("A\xD6", 4), u"A\uFFFD");  // a lead byte at the end
  EXPECT_EQ(BytesToWide("\x82", 9), u"\uFFFD");
  EXPECT_EQ(BytesToWide("\xFF", 4), u"\uF8F5");  // Windows' table maps it into the private use area
  EXPECT_EQ(BytesToWide("", 4), u"");
}

TEST(EncodingConversion, SmallHelpers) {
  EXPECT_EQ(RecodeToUtf8("\xD6\xD0", 4), "\xE4\xB8\xAD");
  EXPECT_EQ(RecodeToUtf8("\xE9", 17), "\xC3\xA9");
  // The copy stops at the first NUL byte, so "ab\0cd" keeps only "ab".
  EXPECT_EQ(CopyBytes(std::string_view("ab\0cd", 5)), "ab");
  EXPECT_EQ(CopyBytes("\xD6\xD0"), "\xD6\xD0");
  EXPECT_EQ(Utf16LeToWide(std::string_view("a\0\x2D\x4E\x01", 5)), u"a\u4E2D");  // odd last byte dropped
  EXPECT_EQ(WideToUtf16Le(u"a\u4E2D"), std::string("a\0\x2D\x4E", 4));
  // 0x7F still counts as plain ASCII; the check below shows 0x80 does not.
  EXPECT_TRUE(IsPlainAscii(u"Hello, world\x7F"));
  EXPECT_TRUE(IsPlainAscii(u""));
  EXPECT_FALSE(IsPlainAscii(u"caf\u00E9"));
  EXPECT_FALSE(IsPlainAscii(u"\x80"));
}

TEST(ByteOrderMark, Detection) {
  struct Case {
    std::string bytes;
    int kind;
  };
  // Only a complete mark at the very start counts: a single 0xFF or two of the three UTF-8 bytes
  // give none, and so does a mark that starts one byte in. The four-byte 00 00 FE FF is not taken
  // as a UTF-16 mark.
  const Case cases[] = {
      {"\xFF\xFE", kBomUtf16},
      {std::string("\xFF\xFE"
                   "a\0",
                   4),
       kBomUtf16},
      {"\xEF\xBB\xBF", kBomUtf8},
      {"\xEF\xBB\xBF[ti:x]", kBomUtf8},
      {"\xFE\xFF", kBomUtf16Be},
      {std::string("\xFE\xFF\0a", 4), kBomUtf16Be},
      {"\xFF", kBomNone},
      {"\xEF\xBB", kBomNone},
      {"", kBomNone},
      {"\xBB\xBF", kBomNone},
      {"\xFF\xFF\xFE", kBomNone},
      {std::string("\0\0\xFE\xFF", 4), kBomNone},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectBom(c.bytes), c.kind) << ::testing::PrintToString(c.bytes);
  EXPECT_EQ(BomLength(kBomUtf16), 2u);
  EXPECT_EQ(BomLength(kBomUtf16Be), 2u);
  EXPECT_EQ(BomLength(kBomUtf8), 3u);
  EXPECT_EQ(BomLength(kBomNone), 0u);
}

TEST(UndeclaredText, ValidNonAsciiUtf8IsTakenAsUtf8) {
  SystemCodePageScope scope(936);
  const std::string utf8 = "[ti:\xE4\xB8\xAD]";     // valid UTF-8
  const std::string gbk = "[ti:\xD6\xD0\xCE\xC4]";  // not UTF-8
  // Only row 0, or an id outside the table, switches to UTF-8 when the bytes are valid non-ASCII
  // UTF-8. Pure ASCII stays with row 0, and the GBK bytes fail UTF-8 validation and stay with row
  // 0 too.
  EXPECT_EQ(ResolveUndeclaredEncoding(utf8, 0), 15);
  EXPECT_EQ(ResolveUndeclaredEncoding(utf8, 20), 15);        // out of range: row 0
  EXPECT_EQ(ResolveUndeclaredEncoding("[ti:plain]", 0), 0);  // ASCII stays with row 0
  EXPECT_EQ(ResolveUndeclaredEncoding(gbk, 0), 0);
  EXPECT_EQ(ResolveUndeclaredEncoding(utf8, 4), 4);  // a named encoding is kept
  EXPECT_EQ(ResolveUndeclaredEncoding(utf8, 11), 11);
  EXPECT_EQ(ResolveUndeclaredEncoding("", 0), 0);

  // UTF-8 found without a mark is reported as the bytes form with row 15, so writing it back with
  // that pair gives UTF-8 without a mark, as the writing test below shows.
  DecodedFileText d = DecodeFileText(utf8);
  EXPECT_EQ(d.text, u"[ti:\u4E2D]");
  EXPECT_EQ(d.textForm, kTextFormBytes);
  EXPECT_EQ(d.encodingId, 15);
  // With no UTF-8 found, row 0 decodes through the scope's system code page 936, which gives the
  // two Chinese characters.
  d = DecodeFileText(gbk);
  EXPECT_EQ(d.text, u"[ti:\u4E2D\u6587]");
  EXPECT_EQ(d.textForm, kTextFormBytes);
  EXPECT_EQ(d.encodingId, 0);
  d = DecodeFileText(gbk, 9);  // named Shift-JIS: decoded as such, however odd
  EXPECT_EQ(d.encodingId, 9);
  EXPECT_EQ(d.text, BytesToWide(gbk, 9));
}

TEST(UndeclaredText, MarksDecide) {
  // The UTF-16 mark overrides the named row 4, reports row 14 and is itself removed from the text,
  // unlike the plain BytesToWide conversion, which keeps a mark.
  DecodedFileText d = DecodeFileText(std::string("\xFF\xFE"
                                                 "a\0\x2D\x4E",
                                                 6),
                                     4);
  EXPECT_EQ(d.text, u"a\u4E2D");
  EXPECT_EQ(d.textForm, kTextFormUtf16);
  EXPECT_EQ(d.encodingId, 14);
  d = DecodeFileText("\xEF\xBB\xBF\xE4\xB8\xAD", 4);
  EXPECT_EQ(d.text, u"\u4E2D");
  EXPECT_EQ(d.textForm, kTextFormUtf8);
  EXPECT_EQ(d.encodingId, 15);
  // Without a mark, naming row 14 alone is enough to read the bytes as UTF-16LE.
  d = DecodeFileText(std::string("a\0b\0", 4), 14);  // "unicode" named, no mark: UTF-16LE
  EXPECT_EQ(d.text, u"ab");
  EXPECT_EQ(d.textForm, kTextFormUtf16);
}

TEST(TextFiles, AFileOfOnlyTheUtf8MarkIsAnEmptyUtf8Text) {
  TempDir dir;
  test::WriteFileBytes(dir.File("a.lrc"), "\xEF\xBB\xBF");
  std::string bytes;
  ASSERT_EQ(ReadWholeFile(U16(dir.File("a.lrc")), bytes, kMaxTextFileSize), kOk);
  EXPECT_EQ(DetectBom(bytes), kBomUtf8);
  // The text is empty, but the UTF-8 form is kept, so saving the file again writes the mark back.
  const DecodedFileText d = DecodeFileText(bytes);
  EXPECT_EQ(d.text, u"");
  EXPECT_EQ(d.textForm, kTextFormUtf8);
}

TEST(TextFiles, ReadingGivesResultCodes) {
  TempDir dir;
  // Starting from "stale" shows that both success and failure clear the buffer instead of leaving
  // old contents.
  std::string bytes = "stale";
  test::WriteFileBytes(dir.File("empty.txt"), "");
  EXPECT_EQ(ReadWholeFile(U16(dir.File("empty.txt")), bytes, kMaxTextFileSize), kOk);
  EXPECT_EQ(bytes, "");
  EXPECT_TRUE(ReadWholeFileQuiet(U16(dir.File("empty.txt")), bytes));

  bytes = "stale";
  EXPECT_EQ(ReadWholeFile(U16(dir.File("missing.lrc")), bytes, kMaxTextFileSize), kFileNotExist);
  EXPECT_EQ(bytes, "");
  EXPECT_FALSE(ReadWholeFileQuiet(U16(dir.File("missing.lrc")), bytes));
  // A folder gives the last-error result, not kFileNotExist, even though no file can be read from
  // it.
  EXPECT_EQ(ReadWholeFile(U16(dir.path()), bytes, kMaxTextFileSize), kLastErrorText);  // a folder

  // Too large: a result code with the sizes in the last-error text, not an allocation failure.
  test::WriteFileBytes(dir.File("big.lrc"), std::string(101, 'x'));
  bytes = "stale";
  // The file is 101 bytes against a limit of 100, one byte over; the limit is inclusive, since the
  // call with 101 below succeeds.
  EXPECT_EQ(ReadWholeFile(U16(dir.File("big.lrc")), bytes, 100), kLastErrorText);
  EXPECT_EQ(bytes, "");
  EXPECT_NE(LastErrorText().find(u"101"), std::u16string::npos);
  EXPECT_FALSE(ReadWholeFileQuiet(U16(dir.File("big.lrc")), bytes, 100));
  EXPECT_TRUE(ReadWholeFileQuiet(U16(dir.File("big.lrc")), bytes, 101));
  EXPECT_EQ(bytes.size(), 101u);
}

TEST(TextFiles, WritingInTheThreeForms) {
  TempDir dir;
  const std::u16string path = U16(dir.File("out.lrc"));
  // Empty text still gets its mark in the UTF-16 and UTF-8 forms, while the bytes form writes an
  // empty file.
  ASSERT_EQ(WriteTextFile(path, u"", kTextFormUtf16, 0), kOk);
  EXPECT_EQ(test::ReadFileBytes(dir.File("out.lrc")), "\xFF\xFE");
  ASSERT_EQ(WriteTextFile(path, u"", kTextFormUtf8, 0), kOk);
  EXPECT_EQ(test::ReadFileBytes(dir.File("out.lrc")), "\xEF\xBB\xBF");
  ASSERT_EQ(WriteTextFile(path, u"", kTextFormBytes, 4), kOk);
  EXPECT_EQ(test::ReadFileBytes(dir.File("out.lrc")), "");

  ASSERT_EQ(WriteTextFile(path, u"a\u4E2D", kTextFormUtf16, 4), kOk);
  EXPECT_EQ(test::ReadFileBytes(dir.File("out.lrc")), std::string("\xFF\xFE"
                                                                  "a\0\x2D\x4E",
                                                                  6));
  ASSERT_EQ(WriteTextFile(path, u"a\u4E2D", kTextFormUtf8, 4), kOk);
  EXPECT_EQ(test::ReadFileBytes(dir.File("out.lrc")),
            "\xEF\xBB\xBF"
            "a\xE4\xB8\xAD");
  ASSERT_EQ(WriteTextFile(path, u"a\u4E2D", kTextFormBytes, 4), kOk);
  EXPECT_EQ(test::ReadFileBytes(dir.File("out.lrc")), "a\xD6\xD0");
  // Form 7 is treated as the bytes form: row 17 (cp1252) turns é into 0xE9, and the Chinese
  // character it cannot hold into '?'.
  ASSERT_EQ(WriteTextFile(path, u"\u00E9\u4E2D", 7 /* any other form: bytes */, 17), kOk);
  EXPECT_EQ(test::ReadFileBytes(dir.File("out.lrc")), "\xE9?");
  // Row 15 with the bytes form: UTF-8 without a mark.
  ASSERT_EQ(WriteTextFile(path, u"\u4E2D", kTextFormBytes, 15), kOk);
  EXPECT_EQ(test::ReadFileBytes(dir.File("out.lrc")), "\xE4\xB8\xAD");

  bool lossy = true;
  // The UTF-16 form ignores row 17, so nothing is lost and the mark leads the bytes.
  EXPECT_EQ(EncodeText(u"\u4E2D", kTextFormUtf16, 17, &lossy), std::string("\xFF\xFE\x2D\x4E", 4));
  EXPECT_FALSE(lossy);
  EXPECT_EQ(EncodeText(u"\u4E2D", kTextFormBytes, 17, &lossy), "?");
  EXPECT_TRUE(lossy);
}

TEST(TextFiles, WritingReplacesAtomicallyAndKeepsTheMode) {
  TempDir dir;
  const std::string file = dir.File("song.txt");
  test::WriteFileBytes(file, "old contents");
  // The mode is set before writing, so the check below shows the replacement keeps the old file's
  // permission bits.
  chmod(file.c_str(), 0640);
  ASSERT_EQ(WriteTextFile(U16(file), u"new", kTextFormUtf8, 0), kOk);
  EXPECT_EQ(test::ReadFileBytes(file), "\xEF\xBB\xBFnew");
  struct stat st {};
  stat(file.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // A missing folder fails before anything is made, and the last-error text names the path and
  // says the file was left as it was.
  EXPECT_EQ(WriteBytesFile(U16(dir.File("no/such/folder/a.lrc")), "x"), kLastErrorText);
  EXPECT_EQ(U8(LastErrorText()), "Open file FAILED. " + dir.File("no/such/folder/a.lrc") +
                                     ": no new file can be made in its folder: No such file or directory; the file was "
                                     "left as it was.");
  EXPECT_EQ(WriteTextFile(U16(dir.path()), u"x", kTextFormUtf8, 0), kLastErrorText);  // a folder
  EXPECT_EQ(U8(LastErrorText()), dir.path() + ": is a folder, not a file; nothing was written.");
  // The failed writes above left the earlier contents untouched.
  EXPECT_EQ(test::ReadFileBytes(file), "\xEF\xBB\xBFnew");
}

TEST(TextFiles, WhatIsWrittenReadsBack) {
  TempDir dir;
  // Code page 1252 cannot hold the Chinese text, so the round trip succeeds only if the UTF forms
  // ignore the system code page; the text also carries a surrogate pair and CR LF line ends.
  SystemCodePageScope scope(1252);
  const std::u16string text = u"[ti:\u4E2D\u6587]\r\n[00:01.00]\U0001F3B5 caf\u00E9\r\n";
  const std::u16string path = U16(dir.File("x.lrc"));
  for (int form : {kTextFormUtf16, kTextFormUtf8}) {
    ASSERT_EQ(WriteTextFile(path, text, form, 0), kOk);
    std::string bytes;
    ASSERT_EQ(ReadWholeFile(path, bytes, kMaxTextFileSize), kOk);
    const DecodedFileText d = DecodeFileText(bytes);
    EXPECT_EQ(d.text, text) << form;
    EXPECT_EQ(d.textForm, form);
  }
  ASSERT_EQ(WriteTextFile(path, u"[ti:\u4E2D\u6587]", kTextFormBytes, 4), kOk);
  std::string bytes;
  ASSERT_EQ(ReadWholeFile(path, bytes, kMaxTextFileSize), kOk);
  // The row is named here because the GBK bytes are not valid UTF-8, so without it row 0 would
  // decode them with the system's 1252.
  EXPECT_EQ(DecodeFileText(bytes, 4).text, u"[ti:\u4E2D\u6587]");
}

}  // namespace
}  // namespace cz
