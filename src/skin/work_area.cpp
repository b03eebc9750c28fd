/*
 * Reads the work area's divider image, rectangle and blit mode from skin text once the base object
 * has declined the name; any other name returns false.
 */
#include "skin/work_area.h"

#include "base/text.h"

namespace cz {

bool CSkinLPArea::SetProperty(std::u16string_view name, std::u16string_view value) {
  if (CUIObject::SetProperty(name, value)) return true;
  if (EqualsNoCase(name, u"DivideImage")) {
    divideImage_ = std::u16string(value);
  } else if (EqualsNoCase(name, u"DivideImageRect")) {
    int32_t v[4] = {0, 0, 0, 0};
    // A value with fewer than four numbers is reported but still applied; the entries of v start
    // at 0.
    if (ReadFourInts(value, v) < 4) ReportBadValue(name, value);
    divideRect_ = KzRect::FromSize(v[0], v[1], v[2], v[3]);
  } else if (EqualsNoCase(name, u"DivideImageBltMode")) {
    divideMode_ = std::u16string(value);
  } else {
    return false;
  }
  return true;
}

}  // namespace cz
