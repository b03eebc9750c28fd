// "LyricShowHorzScroll": every line in one row, scrolling from right to left. Each line moves by
// its width plus a gap while it is sung, with a constant acceleration chosen so that it starts at
// the speed the previous line ended with and covers exactly its distance; a line that would have to
// go backwards instead decelerates and stops exactly at its distance. Never wraps.
#pragma once
#include <vector>

#include "display/lyric_show_obj.h"

namespace cz {

class CLyricShowHorzScrollObj : public CLyricShowObj {
 public:
  struct Motion {
    double speed = 0;  // pixels per ms at the line's begin
    double acceleration = 0;
  };
  struct Leg {
    int32_t distance;  // width plus gap
    int32_t duration;  // end - begin
  };
  // The motion of each line, in double precision.
  static std::vector<Motion> ComputeMotion(const std::vector<Leg>& legs);
  // How far a line has moved t ms after its begin: never more than its distance, and all of it
  // once it would turn back.
  static double Travelled(const Motion& m, int64_t t, int32_t distance);

  std::u16string_view GetClassName() const override { return u"LyricShowHorzScroll"; }
  void ResetWidths() override;
  bool NeedsFineTiming() const override { return true; }
  // Another song may have as many lines: the motion is computed again.
  void OnLyricsChanged() override;

 protected:
  void ComposeFrame(IKzGraphicsBase& g, Frame& frame) override;
  bool AllowsWrapping() const override { return false; }

 private:
  std::vector<Motion> motion_;
  bool motionValid_ = false;
};

}  // namespace cz
