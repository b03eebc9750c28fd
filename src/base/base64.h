// Standard Base64 (RFC 4648 alphabet, '=' padding).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace cz {
std::string Base64Encode(std::string_view bytes);
// nullopt for text that is not Base64; white space is skipped.
std::optional<std::string> Base64Decode(std::string_view text);
}  // namespace cz
