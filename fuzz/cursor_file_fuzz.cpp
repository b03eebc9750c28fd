// Cursor files come with skins from anywhere: refused, or an image of bounded size whose pixels
// fill it exactly and whose hot spot lies inside it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "window/cursor_file.h"
#include "runtime/log.h"

using namespace cz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (CLog::Instance().Start(nullptr), true);
  (void)quiet;
  CursorImage c;
  if (!ParseCursorFile(std::string_view(reinterpret_cast<const char*>(data), size), u"f.cur", c)) return 0;
  if (c.width < 1 || c.width > kMaxCursorSide || c.height < 1 || c.height > kMaxCursorSide) std::abort();
  if (c.hotX < 0 || c.hotX >= c.width || c.hotY < 0 || c.hotY >= c.height) std::abort();
  if (c.png.empty() != (c.argb.size() == size_t(c.width) * c.height)) std::abort();
  return 0;
}
