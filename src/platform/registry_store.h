// The stand-in for the registry: keys below the roots hold typed values (32-bit integers and
// strings), kept in one file in the writable folder. Every change is written through at once
// (atomic replace, mode 0600). Safe from several threads; changes made by another process are
// picked up before each access.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "platform/files.h"

namespace cz {

using RegistryValue = std::variant<int32_t, std::u16string>;

class RegistryStore {
 public:
  explicit RegistryStore(std::u16string filePath);

  // The program's store: AppDir() + "registry.reg".
  static RegistryStore& Instance();

  // key is the full key path with its root, such as "HKEY_LOCAL_MACHINE\Software\Cadenzo\Player";
  // keys and value names compare without regard to case.
  std::optional<RegistryValue> Get(std::u16string_view key, std::u16string_view name);
  bool Set(std::u16string_view key, std::u16string_view name, const RegistryValue& value);
  bool Delete(std::u16string_view key, std::u16string_view name);

 private:
  struct Value {
    std::u16string name;  // as first written
    RegistryValue value;
  };
  struct Key {
    std::u16string path;
    std::map<std::u16string, Value> values;  // by folded name
  };
  void ReloadIfChanged();
  void Parse(const std::string& text);
  std::string Serialise() const;
  enum class Change { kNone, kSame, kMade };  // kNone fails; kSame succeeds without a write
  bool Modify(const std::function<Change()>& change);

  std::mutex m_;
  std::u16string path_;
  FileStamp loaded_;
  std::map<std::u16string, Key> keys_;  // by folded path
};

}  // namespace cz
