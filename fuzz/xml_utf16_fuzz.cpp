// The UTF-16 reader, fed units directly (little-endian pairs of the input).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "xml_fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  cz::CSimpleXML doc;
  const bool loaded = doc.LoadText(cz::Utf16FromLittleEndian(bytes));
  cz::fuzz::CheckLoaded(doc, loaded);
  return 0;
}
