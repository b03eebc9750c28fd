// The platform language identifiers with their English names, and the user's language from the
// POSIX locale.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace cz {

struct LanguageIdEntry {
  uint16_t id;
  const char* locale;    // POSIX name ("de_AT", "sr_RS@latin") that stands for it
  const char* name;      // English language name ("German")
  const char* fullName;  // English full name ("German (Austria)"); null when equal to name
  std::string_view FullName() const { return fullName ? fullName : name; }
};

const LanguageIdEntry* FindLanguageId(uint16_t id);

// The identifier of a POSIX locale name ("de_AT.UTF-8", "fr", "sr_RS@latin"): the exact territory
// and modifier first, then the language's first row; nullopt for "C", "POSIX" and unknown names.
std::optional<uint16_t> LanguageIdOfLocale(std::string_view locale);

// The user's language from LC_ALL, LC_MESSAGES or LANG (the first one set).
std::optional<uint16_t> UserLanguageId();

}  // namespace cz
