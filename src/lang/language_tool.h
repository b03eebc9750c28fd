// CLanguageTool: every text shown to the user passes through Translate, which answers the
// translation from the chosen language file or the English text itself.
#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "lang/language_file.h"

namespace cz {

class CProfile;

struct LanguageEntry {
  std::u16string fileName;  // "kzger.ini"; "English" for the built-in entry
  std::u16string language;  // "Language": the name shown to the user
  std::u16string code;      // "LanguageCode": the English language name
  std::u16string codeFull;  // "LanguageCodeFull": the English full name
};

class CLanguageTool {
 public:
  struct Sources {
    CProfile* settings = nullptr;          // its main section's "Language" names the file
    std::vector<std::u16string> folders;   // with trailing '/', searched in order
    std::optional<uint16_t> userLanguage;  // the platform language identifier of the user's locale
  };
  explicit CLanguageTool(Sources sources);
  virtual ~CLanguageTool();
  CLanguageTool(const CLanguageTool&) = delete;
  CLanguageTool& operator=(const CLanguageTool&) = delete;

  // Loads on first use. A translation whose printf conversions differ from the English text's is
  // not used (the English text is answered and the mismatch logged once).
  std::u16string Translate(std::u16string_view text);
  // A menu text: the label before a tab is translated, the tab and the shortcut hint kept.
  std::u16string TranslateMenuText(std::u16string_view text);
  bool IsUntranslated();
  // Chooses and reads the language file again (after the user picked another language).
  void Load();
  // The language file in use; empty while untranslated.
  std::u16string FilePath();

  // Appends the language files of folder ("kz*.ini" but "kzeng.ini", names without regard to case)
  // that name a language in their section "Info"; an empty list first gets the built-in English
  // entry, and a file name already listed is skipped. False when the folder held no such file.
  static bool ListLanguages(std::u16string_view folder, std::vector<LanguageEntry>& list);
  // The languages of every folder, English first.
  std::vector<LanguageEntry> ListAllLanguages() const;

 private:
  void LoadLocked();
  std::u16string ChooseFileName() const;

  std::mutex m_;
  Sources sources_;
  bool loaded_ = false;
  std::optional<LanguageFile> file_;
  std::u16string path_;
  std::unordered_set<std::u16string> reported_;  // mismatched texts already logged
};

// The program's tool: the settings store's "Language", the language files in AppDir() and then in
// the resources' "lang" folder, the locale's language.
CLanguageTool& LanguageTool();

}  // namespace cz
