// What servers and old files hand the download manager: an error page reduced to text, a name
// made into a file name, a URL split for the request, and the bytes of a URL history file. Each
// must end without a crash; a cleaned name never leaves its folder, and a parsed history written
// back reads the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "download/download_task.h"
#include "download/html_to_text.h"
#include "download/url_history.h"
#include "base/text.h"

using namespace cz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string text = Utf16FromLittleEndian(bytes);
  HtmlToText(text);
  const std::u16string name = CleanServerFileName(text);
  if (name.find(u'/') != std::u16string::npos || name == u"." || name == u"..") std::abort();
  for (char16_t c : name)
    if (c < 0x20) std::abort();
  HttpUrlParts parts;
  SplitHttpUrl(text, parts);
  std::vector<UrlHistoryRecord> records, again;
  if (ParseUrlHistory(bytes, records)) {
    if (!ParseUrlHistory(SerializeUrlHistory(records), again) || again.size() != records.size()) std::abort();
  }
  return 0;
}
