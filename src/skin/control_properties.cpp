/*
 * Builds, for each skin control, the entries a skin editor lists, each a name, its value as text
 * and the kind of field, and writes a control back as its skin-file element. List starts with the
 * common geometry and identity fields. It then tries the concrete classes one by one with
 * dynamic_cast, and the first that matches appends its class's entries through the matching Add
 * overload. Save runs List and writes each entry as an attribute, so the file keeps what the
 * editor shows, less a tooltip taken from the command-id table.
 */
#include "skin/control_properties.h"

#include "base/text.h"
#include "skin/seek_ctrl.h"
#include "skin/skin_button.h"
#include "skin/skin_images.h"
#include "skin/skin_vscrollbar.h"
#include "skin/static_text.h"
#include "skin/txt_link.h"
#include "skin/work_area.h"
#include "xml/xml_writer.h"

namespace cz {
namespace {

// This is the same spelling as the choices lists below, so a flag's value is always one of its own
// choices.
std::u16string TrueFalse(bool b) { return b ? u"TRUE" : u"FALSE"; }

// Sizes() of the scroll bar and the slider: the table their SetProperty reads.
template <class Table>
void AddInts(const Table& table, std::vector<PropertyEntry>& list) {
  // Each value is dereferenced from the table, so the text is the control's current size rather
  // than a fixed default.
  for (const auto& p : table) list.push_back({p.name, IntToText(*p.value), kPropInteger, {}});
}

}  // namespace

std::vector<PropertyEntry> CControlProperties::List(const CUIObject& c) {
  // Positions are kept as formula text (GetText), so saving again writes "w-80" rather than a
  // number that fits one window size.
  std::vector<PropertyEntry> list{
      {u"left", c.left_.GetText(), kPropFormula, {}},
      {u"top", c.top_.GetText(), kPropFormula, {}},
      {u"width", c.width_.GetText(), kPropFormula, {}},
      {u"height", c.height_.GetText(), kPropFormula, {}},
      {u"id", c.idName_, kPropInteger, {}},
      {u"name", c.name_, kPropText, {}},
      {u"tooltip", c.tooltip_, kPropText, {}},
  };
  // Derived classes before their bases; the first that matches adds its properties.
  AddOf<CSkinButton>(c, list) || AddOf<CSkinSeekCtrl>(c, list) || AddOf<CSknImage>(c, list) ||
      AddOf<CSkinVScrollBar>(c, list) || AddOf<CSkinStaticText>(c, list) || AddOf<CSkinTxtLink>(c, list) ||
      AddOf<CSkinLPArea>(c, list);
  return list;
}

void CControlProperties::Save(const CUIObject& c, CXMLWriter& writer) {
  writer.OpenElement(c.GetClassName(), false);
  // List still gives the tooltip to the editor; only the file leaves it out when it came from the
  // table.
  for (const PropertyEntry& p : List(c))
    if (p.name != u"tooltip" || !c.tooltipFromTable_) writer.AttrString(p.name, p.value);
  // Nothing is written between the start tag and the end, since a control element carries only
  // attributes here.
  writer.CloseStartTag();
  writer.EndElement();
}

template <class Control>
bool CControlProperties::AddOf(const CUIObject& control, std::vector<PropertyEntry>& list) {
  // dynamic_cast also matches classes derived from Control, which is why List must try derived
  // classes before their bases.
  const auto* c = dynamic_cast<const Control*>(&control);
  if (c) Add(*c, list);
  return c != nullptr;
}

std::u16string CControlProperties::ImageRect(const CSkinImage& image) {
  // The piece's source offset in the picture file plus its size, as the text of a rect.
  return RectText(image.SourceX(), image.SourceY(), image.Width(), image.Height());
}

void CControlProperties::Add(const CSkinButton& c, std::vector<PropertyEntry>& list) {
  // A choice entry carries the only values the editor offers, spelled as TrueFalse writes them.
  list.push_back({u"CanCheck", TrueFalse(c.canCheck_), kPropChoice, {u"TRUE", u"FALSE"}});
  list.push_back({u"Checked", TrueFalse(c.checked_), kPropChoice, {u"TRUE", u"FALSE"}});
  list.push_back({u"image", c.normalFile_, kPropFile, {}});
  // Each state's file is followed by its rect within that file, so the editor shows them in pairs.
  list.push_back({u"imageRect", ImageRect(c.normal_), kPropRect, {}});
  list.push_back({u"imageSel", c.pressedFile_, kPropFile, {}});
  list.push_back({u"ImageSelRect", ImageRect(c.pressedImg_), kPropRect, {}});
  list.push_back({u"imageDisable", c.disabledFile_, kPropFile, {}});
  list.push_back({u"ImageDisableRect", ImageRect(c.disabled_), kPropRect, {}});
}

void CControlProperties::Add(const CSkinSeekCtrl& c, std::vector<PropertyEntry>& list) {
  // Sizes() is the table SetProperty reads, so every size the control accepts is listed and saved
  // back.
  AddInts(c.Sizes(), list);
  list.push_back({u"image", c.file_, kPropFile, {}});
}

void CControlProperties::Add(const CSknImage& c, std::vector<PropertyEntry>& list) {
  list.push_back({u"image", c.file_, kPropFile, {}});
  list.push_back({u"imageRect", ImageRect(c.image_), kPropRect, {}});
  // BltModeName gives the mode's name, which must be one of the three choices offered.
  list.push_back({u"BltMode", std::u16string(BltModeName(c.mode_)), kPropChoice, {u"copy", u"stretch", u"tile"}});
}

void CControlProperties::Add(const CSkinVScrollBar& c, std::vector<PropertyEntry>& list) {
  AddInts(c.Sizes(), list);
  list.push_back({u"image", c.file_, kPropFile, {}});
}

void CControlProperties::Add(const CSkinStaticText& c, std::vector<PropertyEntry>& list) {
  list.push_back({u"image", c.file_, kPropFile, {}});
  list.push_back({u"imageRect", ImageRect(c.background_), kPropRect, {}});
}

void CControlProperties::Add(const CSkinTxtLink& c, std::vector<PropertyEntry>& list) {
  list.push_back({u"link", c.Link(), kPropText, {}});
}

void CControlProperties::Add(const CSkinLPArea& c, std::vector<PropertyEntry>& list) {
  // DivideRect keeps edges (left, top, right, bottom); the file wants x, y, width and height, as
  // the other image rects do.
  const KzRect& r = c.DivideRect();
  list.push_back({u"DivideImage", c.DivideImage(), kPropFile, {}});
  list.push_back({u"DivideImageRect", RectText(r.left, r.top, r.Width(), r.Height()), kPropRect, {}});
  // The blit mode goes out as free text, not as a choice like CSknImage's BltMode.
  list.push_back({u"DivideImageBltMode", c.DivideBltMode(), kPropText, {}});
}

}  // namespace cz
