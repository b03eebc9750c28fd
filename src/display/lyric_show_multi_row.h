// "LyricShowMultiRow": many rows, the current line gliding up through the centre while it is sung,
// earlier lines above and later ones below, one pitch apart.
#pragma once
#include "display/lyric_show_obj.h"

namespace cz {

class CLyricShowMultiRowObj : public CLyricShowObj {
 public:
  std::u16string_view GetClassName() const override { return u"LyricShowMultiRow"; }

 protected:
  void ComposeFrame(IKzGraphicsBase& g, Frame& frame) override;
};

}  // namespace cz
