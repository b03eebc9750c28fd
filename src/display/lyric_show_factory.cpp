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

struct Style {
  std::u16string_view name;
  std::unique_ptr<CLyricShowObj> (*make)();
};

constexpr Style kStyles[] = {
    {u"LyricShowMultiRow", Make<CLyricShowMultiRowObj>},
    {u"LyricShowSingleRow", Make<CLyricShowSingleRowObj>},
    {u"LyricShowTwoRow", Make<CLyricShowTwoRowObj>},
    {u"LyricShowHorzScroll", Make<CLyricShowHorzScrollObj>},
    {u"LyricShowVobSub", Make<CLyricShowVobSub>},
    {u"LyricShowTxt", Make<CLyricShowTxtObj>},
    {u"LyricShowSimpleEdit", Make<CLyricShowSimpleEditObj>},
};

constexpr std::u16string_view kNames[] = {kStyles[0].name, kStyles[1].name, kStyles[2].name, kStyles[3].name,
                                          kStyles[4].name, kStyles[5].name, kStyles[6].name};

}  // namespace

std::unique_ptr<CLyricShowObj> CreateLyricShow(std::u16string_view className) {
  for (const Style& s : kStyles)
    if (EqualsNoCase(s.name, className)) return s.make();
  return nullptr;
}

std::span<const std::u16string_view> LyricShowClassNames() { return kNames; }

}  // namespace cz
