/*
 * Picks one language file, reads it once under a mutex, and answers translations from it. The file
 * name comes from the settings' "Language" entry, or else from matching the user's locale row
 * against the Info section of each listed language file. LoadLocked then searches the source
 * folders in order for that name. Translate, IsUntranslated and FilePath load lazily on first use,
 * and Load reads again after the choice changes. A translation whose printf conversions differ
 * from the English text is refused, and each refused text is logged once per load.
 */
#include "lang/language_tool.h"

#include "lang/language_ids.h"
#include "platform/app_paths.h"
#include "platform/files.h"
#include "base/text.h"
#include "base/format.h"
#include "runtime/log.h"
#include "settings/profile.h"

namespace cz {
namespace {

constexpr size_t kMaxSettingChars = 260;

// Case-folded, the name must start with "kz", end with ".ini" and be longer than 6 characters, so
// "kz.ini" itself is refused. For example, "KZGER.INI" folds to "kzger.ini" and is accepted, while
// "KZENG.INI" is excluded.
bool IsLanguageFileName(std::u16string_view name) {
  const std::u16string folded = FoldCase(name);
  return folded.size() > 6 && folded.starts_with(u"kz") && folded.ends_with(u".ini") && folded != u"kzeng.ini";
}

std::optional<LanguageFile> ReadLanguageFile(std::u16string_view path) {
  std::string bytes;
  if (ReadWholeFile(path, bytes, LanguageFile::kMaxBytes) != kOk) {
    CZ_LOG_FAILURE(u"Can't read language file %s", path);
    return std::nullopt;
  }
  return LanguageFile::Parse(bytes);
}

// Keeps at most capacity - 1 characters. With 260, a 300-character value becomes 259 characters, a
// 260-character value also becomes 259, and a 259-character value stays whole.
std::u16string Cut(std::u16string s, size_t capacity) {
  if (s.size() >= capacity) s.resize(capacity - 1);
  return s;
}

}  // namespace

CLanguageTool::CLanguageTool(Sources sources) : sources_(std::move(sources)) {}
CLanguageTool::~CLanguageTool() = default;

bool CLanguageTool::ListLanguages(std::u16string_view folder, std::vector<LanguageEntry>& list) {
  // The English entry is added only to an empty list, so calling this for several folders on one
  // list adds it once, at the front.
  if (list.empty()) list.push_back({u"English", u"English", u"English", u"English"});
  bool found = false;
  // The slash is added only when missing, so base + e.name is a path inside folder. An empty
  // folder stays empty and names stay relative.
  const std::u16string base =
      folder.empty() || folder.back() == u'/' ? std::u16string(folder) : std::u16string(folder) + u"/";
  for (const FolderEntry& e : ListFolder(folder)) {
    if (e.isFolder || !IsLanguageFileName(e.name)) continue;
    bool listed = false;
    // File names are compared without case, so a file listed from an earlier folder hides a file
    // with the same name in a later one.
    for (const auto& l : list) listed = listed || EqualsNoCase(l.fileName, e.name);
    if (listed) continue;
    const std::optional<LanguageFile> file = ReadLanguageFile(base + e.name);
    if (!file) continue;
    LanguageEntry entry{e.name, Cut(file->Info(u"Language"), kMaxSettingChars),
                        Cut(file->Info(u"LanguageCode"), kMaxSettingChars),
                        Cut(file->Info(u"LanguageCodeFull"), kMaxSettingChars)};
    // A file whose Info section gives none of the three values is not offered.
    if (entry.language.empty() && entry.code.empty() && entry.codeFull.empty()) continue;
    list.push_back(std::move(entry));
    found = true;
  }
  return found;
}

std::vector<LanguageEntry> CLanguageTool::ListAllLanguages() const {
  std::vector<LanguageEntry> list;
  for (const auto& folder : sources_.folders) ListLanguages(folder, list);
  // Covers the case of no folders at all, where ListLanguages never ran to add English.
  if (list.empty()) list.push_back({u"English", u"English", u"English", u"English"});
  return list;
}

// The setting names the file; without it the locale's language picks a file by its full English
// name, else by its language name.
std::u16string CLanguageTool::ChooseFileName() const {
  // A non-empty setting wins outright and is not checked against the listed files.
  if (sources_.settings) {
    std::u16string name = sources_.settings->ReadString(kMainSection, u"Language", u"", kMaxSettingChars);
    if (!name.empty()) return name;
  }
  if (!sources_.userLanguage) return {};
  const LanguageIdEntry* row = FindLanguageId(*sources_.userLanguage);
  // An unknown identifier or an English locale leaves the tool untranslated.
  if (!row || EqualsNoCaseAscii(row->name, "English")) return {};
  const std::vector<LanguageEntry> list = ListAllLanguages();
  const std::u16string fullName = Utf8ToUtf16(row->FullName()), name = Utf8ToUtf16(row->name);
  // The full name is preferred, compared exactly. A "German (Austria)" locale picks the file whose
  // LanguageCodeFull is "German (Austria)" before any file whose LanguageCode is "German".
  // FullName gives name when the row has no full name.
  for (const auto& e : list)
    if (e.codeFull == fullName) return e.fileName;
  for (const auto& e : list)
    if (e.code == name) return e.fileName;
  return {};
}

// loaded_ is set first, so a choice that finds no file is not retried on each Translate. The reset
// also clears reported_, so mismatches are logged again after a reload.
void CLanguageTool::LoadLocked() {
  loaded_ = true;
  file_.reset();
  path_.clear();
  reported_.clear();
  const std::u16string name = ChooseFileName();
  // A name containing '/' is refused, so the setting can only name a file directly inside one of
  // the folders.
  if (name.empty() || name.find(u'/') != std::u16string::npos) return;
  for (const auto& folder : sources_.folders) {
    const std::optional<std::u16string> path = FindNoCase(folder, name);
    if (!path || !FileExists(*path)) continue;
    file_ = ReadLanguageFile(*path);
    if (file_) path_ = *path;
    // The first folder that holds the name ends the search even when reading fails; the tool then
    // stays untranslated with an empty path.
    return;
  }
}

void CLanguageTool::Load() {
  std::lock_guard lock(m_);
  LoadLocked();
}

bool CLanguageTool::IsUntranslated() {
  std::lock_guard lock(m_);
  if (!loaded_) LoadLocked();
  return !file_;
}

std::u16string CLanguageTool::FilePath() {
  std::lock_guard lock(m_);
  if (!loaded_) LoadLocked();
  return path_;
}

std::u16string CLanguageTool::Translate(std::u16string_view text) {
  std::lock_guard lock(m_);
  if (!loaded_) LoadLocked();
  // Empty text is answered as is, without a lookup.
  if (!file_ || text.empty()) return std::u16string(text);
  std::u16string translated = file_->Lookup(text);
  // An empty lookup result means no translation, so the English text is answered.
  if (translated.empty()) return std::u16string(text);
  // The caller formats the answer with the English text's arguments.
  if (!SameConversions(text, translated)) {
    // insert().second is true only for the first mismatch of this text since the last load.
    if (reported_.insert(std::u16string(text)).second)
      CZ_LOG_FAILURE(u"Language file %s: the translation of \"%s\" has other placeholders, not used", path_, text);
    return std::u16string(text);
  }
  return translated;
}

std::u16string CLanguageTool::TranslateMenuText(std::u16string_view text) {
  // "&Open\tCtrl+O" becomes Translate("&Open") + "\tCtrl+O". Only the first tab splits the text.
  const size_t tab = text.find(u'\t');
  if (tab == std::u16string_view::npos) return Translate(text);
  return Translate(text.substr(0, tab)) + std::u16string(text.substr(tab));
}

// The function-local static is built once, on first call. The settings store, folders and locale
// are read at that moment; later changes reach it only through Load.
CLanguageTool& LanguageTool() {
  static CLanguageTool tool(
      CLanguageTool::Sources{&AppSettings(), {AppDir(), ResourceDir() + u"lang/"}, UserLanguageId()});
  return tool;
}

}  // namespace cz
