// The display styles by the class name the skin and the main window use.
#pragma once
#include <memory>
#include <span>
#include <string_view>

#include "display/lyric_show_obj.h"

namespace cz {

// A new display of that style (the name compared without regard to case); null for a name no
// style has.
std::unique_ptr<CLyricShowObj> CreateLyricShow(std::u16string_view className);
// Every class name CreateLyricShow knows.
std::span<const std::u16string_view> LyricShowClassNames();

}  // namespace cz
