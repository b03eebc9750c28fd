/*
 * Keeps settings either in an INI file or in a RegistryStore, chosen by Open from the location's
 * form; the public operations take m_ and then dispatch on mode_. INI reads go through a folded
 * per-key cache, then through an index of the whole file that is rebuilt when the file's stamp
 * changes. INI writes rewrite the whole file in its own encoding and then refresh the cache. In
 * registry mode, strings under two password keys go to SecretStore first, and the encoded variants
 * store both key and value as base64.
 */
#include "settings/profile.h"

#include "platform/app_paths.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/registry_store.h"
#include "platform/secret_store.h"
#include "base/text.h"
#include "base/base64.h"
#include "settings/ini_text.h"

namespace cz {
namespace {

constexpr uint64_t kMaxIniFileSize = 16u << 20;

// Writes containing CR or LF are refused, since such text would become extra lines of the INI
// file.
bool HasLineBreak(std::u16string_view s) { return s.find_first_of(u"\r\n") != std::u16string_view::npos; }

std::u16string EncodeField(std::u16string_view clear) {
  // Base64 '=' padding becomes '?' because the INI readers split a line at its first '='. The
  // bytes 0x61 0x62 encode as "YWI=" and are stored as "YWI?".
  std::string b64 = Base64Encode(EncodeCodePage(0, clear));
  for (char& c : b64)
    if (c == '=') c = '?';
  return Utf8ToUtf16(b64);
}

std::u16string DecodeField(std::u16string_view stored) {
  std::string b64 = Utf16ToUtf8(stored);
  for (char& c : b64)
    if (c == '?') c = '=';
  const auto bytes = Base64Decode(b64);
  return bytes ? DecodeCodePage(0, *bytes) : std::u16string();
}

}  // namespace

CProfile::~CProfile() { Close(); }

void CProfile::Open(std::u16string_view location, std::u16string_view defaultSection) {
  Close();
  std::lock_guard lock(m_);
  defaultSection_ = defaultSection;
  // A location such as "HKEY_CURRENT_USER\Software\X" selects the registry and gains a trailing
  // '\', so RegistryKey(u"S") is "HKEY_CURRENT_USER\Software\X\S". Any other location is an INI
  // path, with relative ones placed under AppDir().
  if (location.starts_with(u"HKEY_")) {
    const std::u16string_view rest = location.substr(5);
    for (std::u16string_view root : {u"LOCAL_MACHINE", u"CURRENT_USER", u"USERS", u"CLASSES_ROOT"}) {
      if (rest.starts_with(root) && (rest.size() == root.size() || rest[root.size()] == u'\\')) {
        mode_ = Mode::Registry;
        location_ = location;
        if (location_.back() != u'\\') location_.push_back(u'\\');
        return;
      }
    }
  }
  mode_ = Mode::Ini;
  location_ = IsAbsolutePath(location) ? std::u16string(location) : AppDir() + std::u16string(location);
}

void CProfile::Close() {
  std::lock_guard lock(m_);
  mode_ = Mode::Closed;
  location_.clear();
  defaultSection_.clear();
  sections_.clear();
  fileIndex_.clear();
  indexedStamp_ = {};
}

// ---- INI ----

std::optional<std::u16string> CProfile::CachedValue(std::u16string_view section, std::u16string_view key) {
  // The cache's keys are folded, so lookups ignore case just like the file's readers.
  auto s = sections_.find(FoldCase(section));
  if (s == sections_.end()) return std::nullopt;
  auto v = s->second.values.find(FoldCase(key));
  if (v == s->second.values.end()) return std::nullopt;
  return v->second;
}

void CProfile::Cache(std::u16string_view section, std::u16string_view key, std::u16string_view value, bool replace) {
  auto& values = sections_[FoldCase(section)].values;
  auto [it, inserted] = values.try_emplace(FoldCase(key), value);
  // Reads and LoadAll pass replace as false and keep what is cached; only a successful write
  // overwrites a value.
  if (!inserted && replace) it->second = value;
}

std::u16string CProfile::IniRead(std::u16string_view section, std::u16string_view key, std::u16string_view def) {
  // A cached value is returned without looking at the file again, so an outside change to that key
  // is not seen while this profile stays open.
  if (auto cached = CachedValue(section, key)) return *cached;
  // The index is rebuilt only when the file's stamp changed. A failed read leaves the index empty
  // but records the stamp, so the read is not retried until the stamp changes again.
  if (const FileStamp stamp = StampOf(location_); !(stamp == indexedStamp_)) {
    std::string bytes;
    fileIndex_.clear();
    if (ReadWholeFile(location_, bytes, kMaxIniFileSize) == kOk)
      fileIndex_ = ini::BuildIndex(DecodeForeignText(bytes).text);
    indexedStamp_ = stamp;
  }
  std::u16string value(def);
  if (auto s = fileIndex_.find(FoldCase(section)); s != fileIndex_.end())
    if (auto v = s->second.find(FoldCase(key)); v != s->second.end()) value = v->second;
  // When the key is missing, the default is cached too, so later reads of that key get this first
  // default whatever def they pass.
  Cache(section, key, value, false);
  return value;
}

bool CProfile::IniWrite(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  std::string bytes;
  const Result read = ReadWholeFile(location_, bytes, kMaxIniFileSize);
  // A missing file counts as empty and is written as new; any other read failure writes nothing.
  if (read != kOk && read != kFileNotExist) return false;
  // The file keeps its own encoding; a new file is UTF-8.
  DecodedText file = DecodeForeignText(bytes);
  std::string updated;
  if (file.form == DecodedText::Form::Utf16Bom) {
    // A UTF-16 file is edited as decoded text and encoded back in the same form.
    updated = EncodeInForm(ini::WriteValue(std::move(file.text), section, key, value), file.form, 0);
  } else {
    const int cp = file.form == DecodedText::Form::CodePage ? file.codePage : kCodePageUtf8;
    // Other files are edited as bytes, with section, key and value encoded to the file's code
    // page. A UTF-8 byte order mark (3 bytes) is set aside and put back in front.
    const size_t mark = file.form == DecodedText::Form::Utf8Bom ? 3 : 0;
    updated = bytes.substr(0, mark) + ini::WriteValue(bytes.substr(mark), EncodeCodePage(cp, section),
                                                      EncodeCodePage(cp, key), EncodeCodePage(cp, value));
  }
  if (ReplaceFile(location_, updated) != kOk) return false;
  // The cache changes only after the file was replaced, so a failed write leaves the cached value
  // as it was.
  Cache(section, key, value, true);
  return true;
}

void CProfile::LoadAll() {
  std::lock_guard lock(m_);
  if (mode_ != Mode::Ini) return;
  std::string bytes;
  if (ReadWholeFile(location_, bytes, kMaxIniFileSize) != kOk) return;
  // Fills the cache from every key line without replacing values already cached. Nothing happens
  // outside INI mode or when the file can't be read.
  ini::ReadAll(DecodeForeignText(bytes).text,
               [&](auto section, auto key, auto value) { Cache(section, key, value, false); });
}

// ---- Registry ----

std::u16string CProfile::RegistryKey(std::u16string_view section) const { return location_ + std::u16string(section); }

// The two password values are kept by the Secret Service where one answers.
bool CProfile::IsSecret(std::u16string_view section, std::u16string_view key) const {
  return EqualsNoCase(section, kMainSection) &&
         (EqualsNoCase(key, u"ProxyPass") || EqualsNoCase(key, u"Base64ProxyUserPass"));
}

// For the two secret keys, a value held by SecretStore wins over the registry's.
std::optional<std::u16string> CProfile::RegistryString(std::u16string_view section, std::u16string_view key) {
  if (IsSecret(section, key))
    if (auto secret = SecretStore::Lookup(RegistryKey(section) + u"\\" + std::u16string(key))) return secret;
  const auto value = RegistryStore::Instance().Get(RegistryKey(section), key);
  if (!value) return std::nullopt;
  if (const auto* n = std::get_if<int32_t>(&*value)) return IntToText(*n);
  return std::get<std::u16string>(*value);
}

// ---- Operations ----

int32_t CProfile::GetInt(std::u16string_view section, std::u16string_view key, int32_t def) {
  if (key.empty()) return def;
  std::lock_guard lock(m_);
  switch (mode_) {
    case Mode::Ini: {
      // The default goes in as text so that a missing key parses back to def; a stored text value
      // yields its leading integer.
      const std::u16string text = IniRead(section, key, IntToText(def));
      return ParseLeadingInt(text);
    }
    case Mode::Registry: {
      const auto value = RegistryStore::Instance().Get(RegistryKey(section), key);
      if (!value) return def;
      if (const auto* n = std::get_if<int32_t>(&*value)) return *n;
      return ParseLeadingInt(std::get<std::u16string>(*value));
    }
    case Mode::Closed:
      return def;
  }
  return def;
}

std::u16string CProfile::GetString(std::u16string_view section, std::u16string_view key, std::u16string_view def) {
  // An empty key gives an empty string, not def.
  if (key.empty()) return {};
  std::lock_guard lock(m_);
  switch (mode_) {
    case Mode::Ini:
      return IniRead(section, key, def);
    case Mode::Registry: {
      auto value = RegistryString(section, key);
      return value ? *value : std::u16string(def);
    }
    case Mode::Closed:
      return std::u16string(def);
  }
  return std::u16string(def);
}

std::u16string CProfile::ReadString(std::u16string_view section, std::u16string_view key, std::u16string_view def,
                                    size_t capacity) {
  if (capacity == 0) return {};
  std::u16string s = GetString(section, key, def);
  // capacity counts a terminating slot: with 128, at most 127 units are kept.
  if (s.size() > capacity - 1) s.resize(capacity - 1);
  return s;
}

bool CProfile::PutInt(std::u16string_view section, std::u16string_view key, int32_t value) {
  if (key.empty()) return false;
  std::lock_guard lock(m_);
  switch (mode_) {
    case Mode::Ini:
      return IniWrite(section, key, IntToText(value));
    case Mode::Registry:
      return RegistryStore::Instance().Set(RegistryKey(section), key, value);
    case Mode::Closed:
      return false;
  }
  return false;
}

bool CProfile::PutString(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  if (key.empty()) return false;
  std::lock_guard lock(m_);
  switch (mode_) {
    case Mode::Ini:
      return IniWrite(section, key, value);
    case Mode::Registry: {
      auto& store = RegistryStore::Instance();
      // An empty value clears the secret and is then stored as an empty plain value. If
      // SecretStore::Store fails, the value is stored plainly instead.
      if (IsSecret(section, key)) {
        const std::u16string name = RegistryKey(section) + u"\\" + std::u16string(key);
        if (value.empty()) SecretStore::Clear(name);
        if (!value.empty() && SecretStore::Store(name, value)) {
          // A plain copy from before must not outlive the protected one.
          if (store.Get(RegistryKey(section), key)) store.Delete(RegistryKey(section), key);
          return true;
        }
      }
      return store.Set(RegistryKey(section), key, std::u16string(value));
    }
    case Mode::Closed:
      return false;
  }
  return false;
}

std::u16string CProfile::GetEncodedString(std::u16string_view section, std::u16string_view key,
                                          std::u16string_view def) {
  // The default is encoded too, so a missing key decodes back to def unchanged.
  return DecodeField(GetString(section, EncodeField(key), EncodeField(def)));
}

bool CProfile::PutEncodedString(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  return PutString(section, EncodeField(key), EncodeField(value));
}

CProfile& AppSettings() {
  static CProfile* settings = [] {
    // C++ runs this initialiser once, even when several threads make the first call together.
    auto* p = new CProfile;  // lives to the end of the process: worker threads may still read it
    p->Open(kAppSettingsLocation, kMainSection);
    return p;
  }();
  return *settings;
}

}  // namespace cz
