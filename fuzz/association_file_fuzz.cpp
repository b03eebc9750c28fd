// The association file may be damaged: whatever records it yields must be written back to the
// same records.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lyrics/search/association_file.h"

using namespace cz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  AssociationMap map;
  ParseAssociations(bytes, map);
  AssociationMap again;
  if (!ParseAssociations(SerializeAssociations(map), again) || again != map) std::abort();
  return 0;
}
