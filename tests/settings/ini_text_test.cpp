/*
 * Table tests of the ini text helpers. WriteValue changes one key's value and keeps every other
 * byte and line end. ReadValue and BuildIndex must agree on a value's text, on case-insensitive
 * names and on which section wins. ReadAll reports entries in file order.
 */
#include "settings/ini_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/text.h"

namespace cz {
namespace {

TEST(IniWrite, EditsOnlyWhatItMust) {
  // Each row gives a label, the text before the edit, the section, key and value to write, and the
  // expected text after.
  struct Case {
    const char* name;
    std::string before, section, key, value, after;
  } cases[] = {
      {"new file", "", "S", "a", "1", "[S]\r\na=1\r\n"},
      {"new section after text without line break", "[T]\r\nx=1", "S", "a", "1", "[T]\r\nx=1\r\n[S]\r\na=1\r\n"},
      {"new key before the next section", "[S]\r\na=1\r\n[T]\r\n", "S", "b", "2", "[S]\r\na=1\r\nb=2\r\n[T]\r\n"},
      {"section line is the last line", "[S]", "S", "a", "1", "[S]\r\na=1\r\n"},
      {"key at the end of the text", "[S]\r\na=1", "S", "b", "2", "[S]\r\na=1\r\nb=2\r\n"},
      {"blanks around = are replaced after it", "[S]\r\na = 1\r\n", "S", "a", "5", "[S]\r\na =5\r\n"},
      {"key compared without regard to case", "[s]\r\nVolume=1\r\n", "S", "volume", "2", "[s]\r\nVolume=2\r\n"},
      {"a longer key is another key", "[S]\r\nPortX=3\r\n", "S", "Port", "1", "[S]\r\nPortX=3\r\nPort=1\r\n"},
      {"bare LF lines keep their ends", "[S]\na=1\nb=2\n", "S", "a", "9", "[S]\na=9\nb=2\n"},
      {"indented section and key", "  [S] \r\n\ta=1\r\n", "S", "a", "2", "  [S] \r\n\ta=2\r\n"},
      {"same key in another section untouched", "[T]\r\na=1\r\n[S]\r\n", "S", "a", "2", "[T]\r\na=1\r\n[S]\r\na=2\r\n"},
      {"value becomes empty", "[S]\r\na=1\r\n", "S", "a", "", "[S]\r\na=\r\n"},
      {"insert keeps the next section's indent", "[S]\r\n  [T]\r\n", "S", "a", "1", "[S]\r\na=1\r\n  [T]\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ini::WriteValue(c.before, c.section, c.key, c.value), c.after) << c.name;
}

TEST(IniWrite, Utf16TextIsEditedInItsOwnUnits) {
  // Section and key match the text regardless of case, and the new value is written in UTF-16
  // units.
  EXPECT_EQ(ini::WriteValue(std::u16string(u"[S]\r\na=1\r\n"), u"s", u"A", u"\u4E2D"), u"[S]\r\na=\u4E2D\r\n");
}

TEST(IniRead, FindsTheValueOfTheFirstMatchingSection) {
  // The text contains a comment line, a section name padded with blanks, a value with a trailing
  // blank, and a second section named "main" in different case.
  const std::u16string text =
      u"; comment\r\n[ Main ]\r\nVolume = 70 \r\nEmpty=\r\n[Other]\r\nKey=x\r\n[main]\r\nLater=1\r\n";
  struct Case {
    const char16_t* section;
    const char16_t* key;
    std::optional<std::u16string> value;
  } cases[] = {
      {u"main", u"volume", u"70 "},       {u"Main", u"Empty", u""},
      {u"Other", u"key", u"x"},           {u"Main", u"Key", std::nullopt},  // stops at the next section
      {u"Main", u"Later", std::nullopt},                                    // only the first section of that name
      {u"None", u"Volume", std::nullopt}, {u"Main", u"Vol", std::nullopt},
  };
  const ini::Index index = ini::BuildIndex(text);
  for (const auto& c : cases) {
    EXPECT_EQ(ini::ReadValue(text, c.section, c.key), c.value) << U8(c.key);
    std::optional<std::u16string> indexed;
    // The index is keyed by folded case, so both names are folded before lookup.
    if (auto sec = index.find(FoldCase(c.section)); sec != index.end())
      if (auto v = sec->second.find(FoldCase(c.key)); v != sec->second.end()) indexed = v->second;
    EXPECT_EQ(indexed, c.value) << "index: " << U8(c.key);
  }
}

TEST(IniReadAll, ListsEveryEntryInFileOrder) {
  std::vector<std::u16string> seen;
  // The line before any section, the line without '=' and the lines under the unclosed "[B" are
  // all skipped. Both values of the duplicate k are reported. " y = z" comes back as key "y " and
  // value " z".
  ini::ReadAll(u"top=ignored\r\n[A ]\r\nk=1\r\nk=2\r\nno equals\r\n[B\r\nx=lost\r\n[C]\r\n y = z\r\n",
               [&](auto s, auto k, auto v) {
                 seen.push_back(std::u16string(s) + u"|" + std::u16string(k) + u"|" + std::u16string(v));
               });
  const std::vector<std::u16string> want = {u"A|k|1", u"A|k|2", u"C|y | z"};
  EXPECT_EQ(seen, want);
}

}  // namespace
}  // namespace cz
