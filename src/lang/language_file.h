// A language file: an INI file whose section "Info" names the language and whose section "string"
// maps each English text to its translation.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "settings/ini_text.h"

namespace cz {

class LanguageFile {
 public:
  // Language files come from users and translators: anything larger is refused.
  static constexpr uint64_t kMaxBytes = 4u << 20;

  // Decodes the bytes (a byte-order mark decides, else UTF-8 when valid, else the system code
  // page) and indexes every value.
  static LanguageFile Parse(std::string_view bytes);

  // "Language", "LanguageCode" and "LanguageCodeFull" of section "Info"; empty when missing.
  std::u16string Info(std::u16string_view key) const;
  // The translation of text (keys compare without regard to case); empty when there is none.
  std::u16string Lookup(std::u16string_view text) const;

 private:
  ini::Index index_;
};

// What a translator should mend, one line each: a translation whose printf placeholders differ
// from its English text (the program shows the English text instead), a text listed twice (the
// first line wins), a section "Info" that names no language (the file is not offered). Empty when
// the file is sound.
std::vector<std::u16string> CheckLanguageFile(std::string_view bytes);

}  // namespace cz
