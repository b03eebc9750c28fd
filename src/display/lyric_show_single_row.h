// "LyricShowSingleRow": one row; in the last half second of a line it fades into the background
// while the next line fades in at the same place.
#pragma once
#include "display/lyric_show_obj.h"

namespace cz {

class CLyricShowSingleRowObj : public CLyricShowObj {
 public:
  static constexpr int32_t kCrossFadeMs = 500;
  CLyricShowSingleRowObj() { marginY_ = 0; }
  std::u16string_view GetClassName() const override { return u"LyricShowSingleRow"; }

 protected:
  void ComposeFrame(IKzGraphicsBase& g, Frame& frame) override;
};

}  // namespace cz
