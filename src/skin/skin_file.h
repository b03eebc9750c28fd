// The skin file behind a skinned window: loading it into the window (the description read, the
// window's properties, its controls, the templates of controls made later), what it says about the
// window beyond the controls (region, cursor, background, the size a new window starts at), and
// writing the window back.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "window/window.h"
#include "skin/skin_description.h"
#include "skin/skin_rgn.h"

namespace cz {

class CSkin;
class CUIObject;
class CXMLWriter;

class CSkinFile {
 public:
  explicit CSkinFile(CSkin& window) : window_(window) {}
  CSkinFile(const CSkinFile&) = delete;
  CSkinFile& operator=(const CSkinFile&) = delete;

  // See CSkin::LoadSkin and CSkin::LoadDescription.
  Result Load(std::u16string_view path, std::u16string_view windowName);
  Result LoadDescription(const SkinDescription& skin, std::u16string_view folder, std::u16string_view path,
                         std::u16string_view windowName);
  // A window property of the skin file; true when recognised (others are reported).
  bool SetProperty(std::u16string_view name, std::u16string_view value);
  // Controls from the templates: "controldef" groups by class, and the dynamic controls by class
  // and template name (every match when the name is empty; the last made is answered).
  CUIObject* CreateFromDef(std::u16string_view className, uint32_t id, std::u16string_view left,
                           std::u16string_view top, std::u16string_view width, std::u16string_view height);
  CUIObject* CreateDynamic(std::u16string_view className, std::u16string_view templateName, uint32_t id,
                           std::u16string_view left, std::u16string_view top, std::u16string_view width,
                           std::u16string_view height);
  // 0, or 1 when the file could not be written.
  int Save(std::u16string_view path);
  // The "controldef" groups as read.
  void SaveControlDefs(CXMLWriter& writer) const;
  // Everything the skin said goes; the controls are the window's to clear.
  void Clear();

  // The region follows a new size of the window.
  void FitRegion(int32_t width, int32_t height);

  const std::u16string& WindowName() const { return windowName_; }
  const std::u16string& Path() const { return path_; }
  KzColor BackgroundColor() const { return bkColor_; }
  const CKzBrush& Background() const { return bkBrush_; }

 private:
  Result BuildWindow(const SkinWindowDesc& window);
  // The region stretched to the window's size, and the cursor, given to the window.
  void ApplyRegion();
  void SaveWindow(CXMLWriter& writer);
  void ApplyTemplate(CUIObject& control, std::u16string_view left, std::u16string_view top, std::u16string_view width,
                     std::u16string_view height) const;

  CSkin& window_;
  std::u16string windowName_, path_, folder_;
  CSkinRgn region_;
  bool hasRegion_ = false;
  std::u16string regionFile_, cursorFile_;
  CCursor cursor_;
  bool cursorLoaded_ = false;
  KzColor bkColor_ = 0;
  CKzBrush bkBrush_;
  KzSize startSize_;        // "width" and "height" of the window being built
  bool shownSkin_ = false;  // a skin has been built into the created window
  std::vector<ControlTemplateGroup> groups_;
  std::vector<SkinElement> dynControls_;
};

}  // namespace cz
