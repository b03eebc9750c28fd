// Language files come from translators and users: reading one must never fail, and whatever a
// translation holds must format without reading arguments that are not there.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lang/language_file.h"
#include "platform/codepage.h"
#include "base/text.h"
#include "base/format.h"
#include "settings/ini_text.h"

using namespace cz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const LanguageFile file = LanguageFile::Parse(bytes);
  for (const char16_t* key : {u"Language", u"LanguageCode", u"LanguageCodeFull"}) (void)file.Info(key);
  (void)CheckLanguageFile(bytes);

  ini::ReadAll(DecodeForeignText(bytes).text, [&](auto section, auto key, auto value) {
    if (!EqualsNoCase(section, u"string") || key.empty()) return;
    const std::u16string found = file.Lookup(key);
    // Texts that end in blanks are found under their trimmed key.
    if (file.Lookup(std::u16string(key) + u"  ") != found) std::abort();
    if (!found.empty() && SameConversions(key, found)) {
      std::u16string out;
      (void)FormatTo(out, found, {});  // with no arguments: must fail cleanly, never read past them
    }
  });
  return 0;
}
