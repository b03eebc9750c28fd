// "LyricShowVobSub": subtitles: only the lines being sung, centred; two when they overlap.
#pragma once
#include "display/lyric_show_obj.h"

namespace cz {

class CLyricShowVobSub : public CLyricShowObj {
 public:
  std::u16string_view GetClassName() const override { return u"LyricShowVobSub"; }

 protected:
  void ComposeFrame(IKzGraphicsBase& g, Frame& frame) override;
};

}  // namespace cz
