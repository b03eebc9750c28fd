// What wrapping needs of a drawing surface: the pixel width of a run of text in the display font.
#pragma once
#include <cstdint>
#include <string_view>

namespace cz {

class ITextMeasurer {
 public:
  virtual ~ITextMeasurer() = default;
  virtual int32_t TextWidth(std::u16string_view text) = 0;
};

}  // namespace cz
