#include "lang/language_file.h"

#include "platform/codepage.h"
#include "platform/text.h"

namespace cz {
namespace {

std::u16string Find(const ini::Index& index, std::u16string_view section, std::u16string_view key) {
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

}  // namespace cz
