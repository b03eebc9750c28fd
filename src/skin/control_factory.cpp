/*
 * Builds a skin control from the class name a skin gives, by searching a fixed table of names and
 * creators without regard to case, and lists those names.
 */
#include "skin/control_factory.h"

#include "base/text.h"
#include "skin/seek_ctrl.h"
#include "skin/skin_button.h"
#include "skin/skin_images.h"
#include "skin/skin_vscrollbar.h"
#include "skin/static_text.h"
#include "skin/toolbar.h"
#include "skin/txt_link.h"
#include "skin/work_area.h"

namespace cz {
namespace {

// One creator per control type; each T must be default-constructible and convert to a CUIObject.
template <class T>
std::unique_ptr<CUIObject> Make() {
  return std::make_unique<T>();
}

struct Entry {
  std::u16string_view name;
  std::unique_ptr<CUIObject> (*make)();
};

constexpr Entry kControls[] = {
    {u"Button", Make<CSkinButton>},
    {u"FocusButton", Make<CSknFocusButton>},
    {u"Image", Make<CSknImage>},
    {u"FocusImage", Make<CSknFocusImage>},
    {u"XScaleImage", Make<CSknXScaleImage>},
    {u"YScaleImage", Make<CSknYScaleImage>},
    {u"VScrollBar", Make<CSkinVScrollBar>},
    {u"CaptionImage", Make<CSkinCaption>},
    {u"SeekCtrl", Make<CSkinSeekCtrl>},
    {u"Text", Make<CSkinStaticText>},
    {u"Toolbar", Make<CSkinToolbar>},
    {u"TxtLink", Make<CSkinTxtLink>},
    {u"WorkArea", Make<CSkinLPArea>},
};

// Built on the first call from kControls, in the same order. The views point at the table's
// literals, so they stay valid, and the static is initialised only once, even when first calls run
// at the same time.
const std::vector<std::u16string_view>& Names() {
  static const std::vector<std::u16string_view> names = [] {
    std::vector<std::u16string_view> n;
    for (const auto& e : kControls) n.push_back(e.name);
    return n;
  }();
  return names;
}

}  // namespace

// Returns null for any name not in the table, such as "Label"; "workarea" creates a CSkinLPArea.
std::unique_ptr<CUIObject> CreateSkinControl(std::u16string_view className) {
  for (const auto& e : kControls)
    if (EqualsNoCase(e.name, className)) return e.make();
  return nullptr;
}

std::span<const std::u16string_view> SkinControlNames() { return Names(); }

}  // namespace cz
