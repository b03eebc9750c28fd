// A row of buttons cut side by side from one bitmap: each button a column of the picture, with
// checked and disabled variants, raised while hovered and sunken while pressed, and etched
// separators; the rest of the row is filled with a blank piece.
#pragma once
#include "skin/ui_object.h"

namespace cz {

struct ToolbarButton {
  int32_t id = -1;
  uint32_t toolId = 0;
  int32_t left = 0;
  int32_t width = 0;
  bool separator = false;
  bool canCheck = false;
  bool checked = false;
  bool enabled = true;
  int32_t checkedLeft = 0;   // -1: no checked picture
  int32_t disabledLeft = 0;  // -1: no disabled picture
  std::u16string tooltip;
};

class CSkinToolbar : public CUIObject {
 public:
  CSkinToolbar() { flags_ = kCtlMouseMove | kCtlMouseButtons; }
  ~CSkinToolbar() override;
  bool SetProperty(std::u16string_view name, std::u16string_view value) override;
  bool Layout(std::span<const FormulaVar> vars) override;
  bool OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  bool OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  bool OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(IKzGraphicsBase& g) override;
  std::u16string_view GetClassName() const override { return u"Toolbar"; }
  int LoadFromNode(const SkinElement& element) override;

  const std::vector<ToolbarButton>& Buttons() const { return buttons_; }
  std::vector<ToolbarButton>& Buttons() { return buttons_; }
  // The button under x, y, or -1.
  int ButtonAt(int32_t x, int32_t y) const;
  int HotIndex() const { return hot_; }

 private:
  CSkinImage image_;
  int32_t unitsX_ = 1, blankX_ = 0, blankCx_ = 0, sepX_ = -1, sepCx_ = 0;
  bool enableHover_ = false;
  std::vector<ToolbarButton> buttons_;
  int hot_ = -1;
  bool pressed_ = false, hover_ = false;
};

}  // namespace cz
