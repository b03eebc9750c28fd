/*
 * Parses a language file into an INI index and answers section "Info" and section "string"
 * look-ups from it. CheckLanguageFile parses the same bytes twice: once for the Info checks, once
 * reading every line in order, which is what lets it report repeats.
 */
#include "lang/language_file.h"

#include <set>

#include "platform/codepage.h"
#include "base/text.h"
#include "base/format.h"

namespace cz {
namespace {

std::u16string Find(const ini::Index& index, std::u16string_view section, std::u16string_view key) {
  // Section and key are folded before the search, so callers may pass any case.
  const auto s = index.find(FoldCase(section));
  if (s == index.end()) return {};
  const auto v = s->second.find(FoldCase(key));
  return v == s->second.end() ? std::u16string() : v->second;
}

}  // namespace

LanguageFile LanguageFile::Parse(std::string_view bytes) {
  LanguageFile file;
  file.index_ = ini::BuildIndex(DecodeForeignText(bytes).text);
  return file;
}

std::u16string LanguageFile::Info(std::u16string_view key) const { return Find(index_, u"Info", key); }

// A key in the file ends at its last non-blank character, so a text ending in blanks ("Lyrics: ")
// is found under its trimmed key; the value keeps its own trailing blanks.
std::u16string LanguageFile::Lookup(std::u16string_view text) const {
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return Find(index_, u"string", text);
}

std::vector<std::u16string> CheckLanguageFile(std::string_view bytes) {
  std::vector<std::u16string> problems;
  const LanguageFile file = LanguageFile::Parse(bytes);
  if (file.Info(u"Language").empty() && file.Info(u"LanguageCode").empty() && file.Info(u"LanguageCodeFull").empty())
    problems.push_back(
        u"section [Info] names no language (Language, LanguageCode, LanguageCodeFull): the file is not offered");
  std::set<std::u16string> seen;
  ini::ReadAll(DecodeForeignText(bytes).text, [&](auto section, auto key, auto value) {
    if (!EqualsNoCase(section, u"string")) return;
    // Keys are remembered folded, so "Play" and "PLAY" count as the same text listed twice.
    if (!seen.insert(FoldCase(key)).second)
      problems.push_back(u"\"" + std::u16string(key) + u"\" is listed again: the first line wins");
    else if (!value.empty() && !SameConversions(key, value))
      problems.push_back(u"\"" + std::u16string(key) + u"\": the translation \"" + std::u16string(value) +
                         u"\" has other placeholders; the English text is shown");
  });
  return problems;
}

}  // namespace cz
