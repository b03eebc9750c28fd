// CProfile: named values in sections, over an INI file or over the registry stand-in.
#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files.h"

namespace cz {

class CProfile {
 public:
  CProfile() = default;
  virtual ~CProfile();
  CProfile(const CProfile&) = delete;
  CProfile& operator=(const CProfile&) = delete;

  // "HKEY_LOCAL_MACHINE\..." (also CURRENT_USER, USERS, CLASSES_ROOT) selects the registry;
  // anything else names an INI file, absolute or relative to AppDir(). Touches no file.
  void Open(std::u16string_view location, std::u16string_view defaultSection);
  void Close();

  // Reads never fail: anything missing or unreadable gives the default. An INI default sticks
  // until the key is written. Results belong to the caller; every call is safe from any thread.
  int32_t GetInt(std::u16string_view section, std::u16string_view key, int32_t def);
  std::u16string GetString(std::u16string_view section, std::u16string_view key, std::u16string_view def);
  // GetString cut to capacity - 1 characters, as for a fixed-size record.
  std::u16string ReadString(std::u16string_view section, std::u16string_view key, std::u16string_view def,
                            size_t capacity);
  bool PutInt(std::u16string_view section, std::u16string_view key, int32_t value);
  // An INI value holding CR or LF is refused (it would break the file's lines).
  bool PutString(std::u16string_view section, std::u16string_view key, std::u16string_view value);

  // Key and value stored Base64-encoded ('=' written as '?'), passed in clear.
  std::u16string GetEncodedString(std::u16string_view section, std::u16string_view key, std::u16string_view def);
  bool PutEncodedString(std::u16string_view section, std::u16string_view key, std::u16string_view value);

  // INI only: reads the whole file into the cache, so that later reads never open it.
  void LoadAll();

  bool IsOpen() const { return mode_ != Mode::Closed; }
  bool IsRegistry() const { return mode_ == Mode::Registry; }
  const std::u16string& Location() const { return location_; }
  const std::u16string& DefaultSection() const { return defaultSection_; }

 private:
  enum class Mode { Closed, Ini, Registry };
  struct Section {
    std::unordered_map<std::u16string, std::u16string> values;  // by folded key; first one wins
  };

  // INI
  std::optional<std::u16string> CachedValue(std::u16string_view section, std::u16string_view key);
  void Cache(std::u16string_view section, std::u16string_view key, std::u16string_view value, bool replace);
  std::u16string IniRead(std::u16string_view section, std::u16string_view key, std::u16string_view def);
  bool IniWrite(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  // Registry
  std::u16string RegistryKey(std::u16string_view section) const;
  bool IsSecret(std::u16string_view section, std::u16string_view key) const;
  std::optional<std::u16string> RegistryString(std::u16string_view section, std::u16string_view key);

  std::mutex m_;
  Mode mode_ = Mode::Closed;
  std::u16string location_;
  std::u16string defaultSection_;
  std::unordered_map<std::u16string, Section> sections_;  // by folded name
  // The file's values, so that reading many keys reads the file once; rebuilt when it changes.
  std::unordered_map<std::u16string, std::unordered_map<std::u16string, std::u16string>> fileIndex_;
  FileStamp indexedStamp_;
};

// The program's own settings: the registry stand-in at "HKEY_LOCAL_MACHINE\Software\Cadenzo\"
// with the main section "Cadenzo". Opened on first use.
CProfile& AppSettings();
inline constexpr char16_t kAppSettingsLocation[] = u"HKEY_LOCAL_MACHINE\\Software\\Cadenzo\\";
inline constexpr char16_t kMainSection[] = u"Cadenzo";

}  // namespace cz
