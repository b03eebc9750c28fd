// The INI file algorithms over a file's text: reading one key, writing one key in place, and
// reading everything. They work on the file's own units (bytes of UTF-8 or a code page, or UTF-16
// units) so that a write changes only the bytes it must.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace cz::ini {

// The value of key in the first section line naming section; nullopt when either is missing.
std::optional<std::u16string> ReadValue(std::u16string_view text, std::u16string_view section, std::u16string_view key);

// text with key set to value in section: the value replaced in place, or a line inserted at the
// section's end, or the section appended. Section, key and value are in the text's own units.
std::string WriteValue(std::string text, std::string_view section, std::string_view key, std::string_view value);
std::u16string WriteValue(std::u16string text, std::u16string_view section, std::u16string_view key,
                          std::u16string_view value);

// Every value ReadValue can find, looked up in constant time: the first section of each name, the
// first line of each key in it. Keys and sections are folded.
using Index = std::unordered_map<std::u16string, std::unordered_map<std::u16string, std::u16string>>;
Index BuildIndex(std::u16string_view text);

// Every key=value line in file order, with the section it stands in.
using EntrySink = std::function<void(std::u16string_view section, std::u16string_view key, std::u16string_view value)>;
void ReadAll(std::u16string_view text, const EntrySink& sink);

}  // namespace cz::ini
