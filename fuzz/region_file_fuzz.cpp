// Region files come with skins from anywhere: either form must be refused or read within its
// limits, read back the same after writing, and stretch without undefined behaviour.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "window/region_file.h"
#include "runtime/log.h"
#include "skin/skin_rgn.h"

using namespace cz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (CLog::Instance().Start(nullptr), true);
  (void)quiet;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  RegionData text, binary;
  if (ParseTextRegion(bytes, u"f.trg", text) && (text.rects.empty() || text.rects.size() > kMaxRegionRects))
    std::abort();
  if (ParseBinaryRegion(bytes, u"f.rgn", binary)) {
    if (binary.rects.size() > kMaxRegionRects) std::abort();
    RegionData again;
    if (!ParseBinaryRegion(EncodeBinaryRegion(binary), u"f.rgn", again) || !(again == binary)) std::abort();
  }
  for (const RegionData* r : {&text, &binary}) {
    if (r->rects.empty()) continue;
    CSkinRgn rgn;
    rgn.SetRegion(*r);
    rgn.Scale() = {50, 150, 20, 80, 200, 100};
    for (int32_t w : {0, 300, INT32_MAX}) rgn.Stretch(w, w / 2);
  }
  return 0;
}
