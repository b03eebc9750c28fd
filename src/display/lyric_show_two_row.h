// "LyricShowTwoRow": two fixed rows; even lines take the upper row and odd lines the lower one,
// the other row showing the previous line until a third of the current one is sung, then the next.
#pragma once
#include "display/lyric_show_obj.h"

namespace cz {

class CLyricShowTwoRowObj : public CLyricShowObj {
 public:
  std::u16string_view GetClassName() const override { return u"LyricShowTwoRow"; }

 protected:
  void ComposeFrame(IKzGraphicsBase& g, Frame& frame) override;
};

}  // namespace cz
