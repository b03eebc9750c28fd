// XML arrives as bytes from skins, playlists, the lyrics server and the update check.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "xml_fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cz::CSimpleXML doc;
  const bool loaded = doc.LoadBuffer(std::string_view(reinterpret_cast<const char*>(data), size));
  cz::fuzz::CheckLoaded(doc, loaded);
  return 0;
}
