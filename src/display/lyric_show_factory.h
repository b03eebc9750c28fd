// The display styles: one table of their class names (what skins place and the factory makes), the
// numbers the style settings keep, and their texts in the display menu.
#pragma once
#include <memory>
#include <span>
#include <string_view>

#include "display/lyric_show_obj.h"

namespace cz {

struct LyricShowStyle {
  std::u16string_view className;
  int setting;
  const char16_t* menuText;
  std::unique_ptr<CLyricShowObj> (*make)();
};

std::span<const LyricShowStyle> LyricShowStyles();
// The style a setting number names; the multi-row style for a number no style has.
const LyricShowStyle& LyricShowStyleOfSetting(int setting);

// A new display of that style (the name compared without regard to case); null for a name no
// style has.
std::unique_ptr<CLyricShowObj> CreateLyricShow(std::u16string_view className);
// Every class name CreateLyricShow knows.
std::span<const std::u16string_view> LyricShowClassNames();

}  // namespace cz
