// The base of everything drawn inside a skinned window: four layout formulas, the rectangle they
// give, the owning window, the control's identity and input flags, and the virtual operations
// through which the window lays out, paints and feeds input to its controls.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "window/graphics.h"
#include "skin/formula.h"
#include "skin/skin_description.h"
#include "skin/skin_image.h"

namespace cz {

class CSkin;

// The mark of a class that windows look controls and notifications up as, without RTTI: such a
// class declares `static constexpr ControlKind kKind{"Name"}`, and the address is the identity.
struct ControlKind {
  const char* name;
};

// Which input a control takes.
enum ControlFlags : uint32_t {
  kCtlMouseMove = 0x1,
  kCtlMouseButtons = 0x2,
  kCtlFocus = 0x8,  // takes the keyboard focus and keys
  kCtlWheel = 0x10,
};

enum ScrollNotifyCode : int32_t {
  kScrollLineUp = 0,
  kScrollLineDown = 1,
  kScrollPageUp = 2,
  kScrollPageDown = 3,
  kScrollThumbPosition = 4,
};

class IScrollBar;

// Receives a scroll bar's notifications.
class IScrollNotify {
 public:
  virtual ~IScrollNotify() = default;
  virtual void OnScroll(ScrollNotifyCode code, int32_t position, IScrollBar* bar) = 0;
};

class IScrollBar {
 public:
  static constexpr ControlKind kKind{"ScrollBar"};
  virtual ~IScrollBar() = default;
  virtual void SetScrollInfo(int32_t minimum, int32_t total, int32_t page, int32_t position, int32_t line) = 0;
  // The previous position; nobody is notified.
  virtual int32_t SetPos(int32_t position, bool redraw) = 0;
  virtual int32_t GetPos() const = 0;
  virtual uint32_t GetId() const = 0;
  virtual void SetNotify(IScrollNotify* target) = 0;
};

class CUIObject : public IScrollNotify {
 public:
  CUIObject() = default;
  CUIObject(const CUIObject&) = delete;
  CUIObject& operator=(const CUIObject&) = delete;

  // Stops the control's timers and releases the capture it holds.
  ~CUIObject() override;
  // The common properties ("left", "top", "width", "height", "id", "name", "tooltip"); a class
  // handles its own after them. True when recognised.
  virtual bool SetProperty(std::u16string_view name, std::u16string_view value);
  virtual bool SetPropertyInt(std::u16string_view name, int32_t value);
  virtual void SetProperties(std::span<const XMLAttribute> properties);
  // Evaluates left, top, width, height in turn; the first failure keeps what was stored and
  // answers false. Then OnSize and the tooltip.
  virtual bool Layout(std::span<const FormulaVar> vars);
  // Redraws the control at once when it is visible.
  virtual void Invalidate();
  // Called by the window after the control joined it.
  virtual void OnAttached() {}
  virtual void OnKeyUp(uint32_t key, uint32_t flags) {}
  virtual void OnKeyDown(uint32_t key, uint32_t flags) {}
  // Mouse handlers (client coordinates); true when handled.
  virtual bool OnLButtonUp(uint32_t flags, int32_t x, int32_t y) { return true; }
  virtual bool OnLButtonDown(uint32_t flags, int32_t x, int32_t y) { return true; }
  virtual bool OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y) { return true; }
  virtual bool OnMouseMove(uint32_t flags, int32_t x, int32_t y) { return true; }
  virtual void OnMouseWheel(int32_t delta, uint32_t flags, int32_t x, int32_t y) {}
  // A scroll bar this control owns reports here.
  void OnScroll(ScrollNotifyCode code, int32_t position, IScrollBar* bar) override {}
  // The base draws the outline of the rectangle.
  virtual void Draw(IKzGraphicsBase& g);
  virtual void OnKillFocus() {}
  virtual void OnSetFocus() {}
  virtual void OnTimer(uint32_t timerId) {}
  virtual void OnSize(int32_t width, int32_t height) {}
  virtual bool OnCommand(uint32_t code, intptr_t argument) { return false; }
  virtual bool HitTest(int32_t x, int32_t y) const;
  // The element name in skin files.
  virtual std::u16string_view GetClassName() const = 0;
  // 0, or 1 when the element is not of this class; applies every attribute in order.
  virtual int LoadFromNode(const SkinElement& element);
  // This control as the class or interface of kind, null when it is none: a class with a kKind
  // answers for it and passes the others to its base.
  virtual void* AsKind(const ControlKind& kind) { return nullptr; }

  // ---- State the window and the application windows use ----
  void SetOwner(CSkin* owner) { owner_ = owner; }
  CSkin* Owner() const { return owner_; }
  const KzRect& Rect() const { return rect_; }
  void SetRect(const KzRect& r) { rect_ = r; }
  CFormula& LeftFormula() { return left_; }
  CFormula& TopFormula() { return top_; }
  CFormula& WidthFormula() { return width_; }
  CFormula& HeightFormula() { return height_; }
  uint32_t Id() const { return id_; }
  void SetId(uint32_t id) { id_ = id; }
  const std::u16string& IdName() const { return idName_; }
  const std::u16string& Name() const { return name_; }
  const std::u16string& Tooltip() const { return tooltip_; }
  uint32_t Sequence() const { return sequence_; }
  void SetSequence(uint32_t s) { sequence_ = s; }
  uint32_t Flags() const { return flags_; }
  bool Accepts(uint32_t flag) const { return (flags_ & flag) != 0; }
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool e) { enabled_ = e; }
  bool IsVisible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  // False while a layout formula fails: the control is then neither drawn nor hit.
  bool LayoutOk() const { return layoutOk_; }
  void SetLayoutOk(bool ok) { layoutOk_ = ok; }
  bool IsShown() const { return visible_ && layoutOk_; }
  const std::u16string& Text() const { return text_; }
  void SetText(std::u16string_view t) { text_ = std::u16string(t); }

 protected:
  // Loads a skin image through the window's resources (a missing file is reported by the window).
  bool LoadImage(CSkinImage& image, std::u16string_view file);
  // "x,y,w,h" into the image's source point and size; fewer than four numbers is logged and keeps
  // what was read.
  void ReadImageRect(std::u16string_view name, std::u16string_view value, CSkinImage& image);
  // Reports a value that could not be read (logged, and told to the window's problem list).
  void ReportBadValue(std::u16string_view name, std::u16string_view value);
  void CaptureMouse();
  void ReleaseMouse();
  bool HasCapture() const;
  void SendCommand(uint32_t id);
  // A press: pressed, the hover ends (its capture kept) or the mouse is captured; redrawn.
  void Press(bool& pressed, bool& hover);
  // The pointer left: a press or a hover ends, the capture goes; false when there was neither.
  bool Leave(bool& pressed, bool& hover);

  // Integer properties a class keeps in a table: read here, listed and saved by CControlProperties.
  struct IntProperty {
    const char16_t* name;
    int32_t* value;
  };
  static bool SetIntProperty(std::span<const IntProperty> table, std::u16string_view name, std::u16string_view value);

  uint32_t flags_ = 0;
  std::u16string text_;

 private:
  friend class CControlProperties;  // lists and saves what SetProperty read

  CFormula top_, left_, width_, height_;
  KzRect rect_{0, 0, 50, 30};
  CSkin* owner_ = nullptr;
  uint32_t sequence_ = 0;
  uint32_t id_ = 0;
  std::u16string idName_;
  bool enabled_ = true;
  bool visible_ = true;
  bool layoutOk_ = true;
  std::u16string name_;
  std::u16string tooltip_;
  bool tooltipFromTable_ = false;
};

// The control as a T (a class with a kKind), null when it is not one or there is none.
template <class T>
T* ControlAs(CUIObject* control) {
  return control ? static_cast<T*>(control->AsKind(T::kKind)) : nullptr;
}

// ---- Property values ----
// "TRUE" in any case.
bool IsTrueValue(std::u16string_view value);
// Decimal; text that is not a number reads as 0.
int32_t IntValue(std::u16string_view value);
// Up to four comma-separated integers ("%d,%d,%d,%d"); the count read.
int ReadFourInts(std::u16string_view value, int32_t out[4]);
// Image blit modes: "copy" (also any unknown value), "stretch", "tile".
enum BltMode : int32_t { kBltCopy = 0, kBltStretch = 1, kBltTile = 2 };
BltMode BltModeValue(std::u16string_view value);
std::u16string_view BltModeName(BltMode mode);
// Draws an image in a blit mode into a rectangle.
void DrawImageMode(const CSkinImage& image, BltMode mode, IKzGraphicsBase& g, const KzRect& r);
std::u16string RectText(int32_t x, int32_t y, int32_t w, int32_t h);

}  // namespace cz
