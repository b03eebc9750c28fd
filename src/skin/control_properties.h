// The skin-editing side of the controls: what a skin editor lists and a skin file keeps of each
// control, by class, as text with the kind an editor shows. The run-time controls only read their
// properties (SetProperty); this is the one place that knows how each class gives them back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace cz {

class CUIObject;
class CXMLWriter;
class CSkinImage;
class CSkinButton;
class CSkinSeekCtrl;
class CSknImage;
class CSkinVScrollBar;
class CSkinStaticText;
class CSkinTxtLink;
class CSkinLPArea;

enum PropertyKind : int32_t {
  kPropInteger = 0,
  kPropText = 3,
  kPropFile = 5,
  kPropFormula = 6,
  kPropRect = 7,
  kPropChoice = 9,
};

struct PropertyEntry {
  std::u16string name;
  std::u16string value;
  PropertyKind kind;
  std::vector<std::u16string> choices;  // kPropChoice

  bool operator==(const PropertyEntry&) const = default;
};

class CControlProperties {
 public:
  // Every property the control's element keeps: the common ones (left, top, width, height, id,
  // name, tooltip), then its class's.
  static std::vector<PropertyEntry> List(const CUIObject& control);
  // The control as its element in a skin file (a tooltip taken from the command-id table is not
  // written: it comes from the table again).
  static void Save(const CUIObject& control, CXMLWriter& writer);

 private:
  // What a class adds after the common properties; false when the control is not of the class.
  template <class Control>
  static bool AddOf(const CUIObject& control, std::vector<PropertyEntry>& list);
  static void Add(const CSkinButton& c, std::vector<PropertyEntry>& list);
  static void Add(const CSkinSeekCtrl& c, std::vector<PropertyEntry>& list);
  static void Add(const CSknImage& c, std::vector<PropertyEntry>& list);
  static void Add(const CSkinVScrollBar& c, std::vector<PropertyEntry>& list);
  static void Add(const CSkinStaticText& c, std::vector<PropertyEntry>& list);
  static void Add(const CSkinTxtLink& c, std::vector<PropertyEntry>& list);
  static void Add(const CSkinLPArea& c, std::vector<PropertyEntry>& list);
  static std::u16string ImageRect(const CSkinImage& image);
};

}  // namespace cz
