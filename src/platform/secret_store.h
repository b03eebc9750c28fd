// Passwords go to the desktop's Secret Service when one answers; otherwise callers keep them in
// their own store, whose file is private to the user (mode 0600).
#pragma once
#include <optional>
#include <string>

namespace cz {

class SecretStore {
 public:
  // The Secret Service is asked only when a session bus is there and CADENZO_NO_SECRET_SERVICE
  // is not set; tests set it.
  static bool Available();
  // nullopt when the service does not answer or holds nothing under that name.
  static std::optional<std::u16string> Lookup(std::u16string_view name);
  // False when the service does not answer; the caller then keeps the value itself.
  static bool Store(std::u16string_view name, std::u16string_view secret);
  static void Clear(std::u16string_view name);
};

}  // namespace cz
