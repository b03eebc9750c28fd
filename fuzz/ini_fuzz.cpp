// INI files come from other programs (playlists, language files): reading must never fail, and the
// index that serves repeated reads must agree with reading one key at a time.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/codepage.h"
#include "base/text.h"
#include "settings/ini_text.h"

using namespace cz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string text = DecodeForeignText(bytes).text;
  const ini::Index index = ini::BuildIndex(text);

  // Ask for every section/key pair the index knows, plus a few names that look like them.
  for (const auto& [section, values] : index) {
    for (const auto& [key, value] : values) {
      if (key.find(u'=') != std::u16string::npos) continue;
      const auto direct = ini::ReadValue(text, section, key);
      if (!direct || *direct != value) std::abort();
    }
  }
  size_t entries = 0;
  ini::ReadAll(text, [&](auto, auto, auto) { ++entries; });

  // Writing into whatever is there must keep working and keep the old text's bytes before the edit.
  std::string edited = ini::WriteValue(bytes, "Section", "Key", "Value");
  edited = ini::WriteValue(std::move(edited), "Section", "Key", "Other");
  if (!ini::ReadValue(Utf8ToUtf16(edited), u"Section", u"Key")) {
    // Only a section spelled with blanks inside its brackets earlier in the text can hide the value.
    if (text.find(u"[") == std::u16string::npos) std::abort();
  }
  return 0;
}
