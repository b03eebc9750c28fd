/*
 * Keeps each display style's class name, stored setting number, menu text and maker in one table,
 * and answers every lookup from it. CreateLyricShow walks the table comparing names without regard
 * to case; LyricShowStyleOfSetting matches the setting number and falls back to the first row.
 */
#include "display/lyric_show_factory.h"

#include "base/text.h"
#include "display/lyric_show_horz_scroll.h"
#include "display/lyric_show_multi_row.h"
#include "display/lyric_show_simple_edit.h"
#include "display/lyric_show_single_row.h"
#include "display/lyric_show_two_row.h"
#include "display/lyric_show_txt.h"
#include "display/lyric_show_vob_sub.h"

namespace cz {
namespace {

template <class T>
std::unique_ptr<CLyricShowObj> Make() {
  return std::make_unique<T>();
}

// Row order is menu order and is independent of the setting numbers: the first row stores 2. That
// first row is also the fallback for an unknown setting.
constexpr LyricShowStyle kStyles[] = {
    {u"LyricShowMultiRow", 2, u"&Multiple Line Style", Make<CLyricShowMultiRowObj>},
    {u"LyricShowSingleRow", 0, u"&Normal Single Line", Make<CLyricShowSingleRowObj>},
    {u"LyricShowTwoRow", 1, u"&Double Line Style", Make<CLyricShowTwoRowObj>},
    {u"LyricShowHorzScroll", 4, u"&Horizontal Scroll style", Make<CLyricShowHorzScrollObj>},
    {u"LyricShowVobSub", 5, u"Movie S&ubtitle Style", Make<CLyricShowVobSub>},
    {u"LyricShowTxt", 3, u"S&tatic Text Style", Make<CLyricShowTxtObj>},
    {u"LyricShowSimpleEdit", 6, u"&Synchronize Lyrics\tF12", Make<CLyricShowSimpleEditObj>},
};

// A parallel array of names lets LyricShowClassNames return a span of string_views; the
// static_assert fails when a row is added to the styles but not here.
constexpr std::u16string_view kNames[] = {kStyles[0].className, kStyles[1].className, kStyles[2].className,
                                          kStyles[3].className, kStyles[4].className, kStyles[5].className,
                                          kStyles[6].className};
static_assert(std::size(kNames) == std::size(kStyles));

}  // namespace

std::unique_ptr<CLyricShowObj> CreateLyricShow(std::u16string_view className) {
  for (const LyricShowStyle& s : kStyles)
    if (EqualsNoCase(s.className, className)) return s.make();
  return nullptr;
}

std::span<const std::u16string_view> LyricShowClassNames() { return kNames; }

std::span<const LyricShowStyle> LyricShowStyles() { return kStyles; }

const LyricShowStyle& LyricShowStyleOfSetting(int setting) {
  for (const LyricShowStyle& s : kStyles)
    if (s.setting == setting) return s;
  // An unknown number, such as 9, gives the multi-row style.
  return kStyles[0];
}

}  // namespace cz
