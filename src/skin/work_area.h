// The place of the lyrics display and the playlist: only its formulas and its divider picture's
// name, rectangle and mode, which the main window reads; it draws nothing and takes no input.
#pragma once
#include "skin/ui_object.h"

namespace cz {

class CSkinLPArea : public CUIObject {
 public:
  bool SetProperty(std::u16string_view name, std::u16string_view value) override;
  void Draw(IKzGraphicsBase& g) override {}
  std::u16string_view GetClassName() const override { return u"WorkArea"; }
  static constexpr ControlKind kKind{"WorkArea"};
  void* AsKind(const ControlKind& kind) override { return &kind == &kKind ? this : CUIObject::AsKind(kind); }

  const std::u16string& DivideImage() const { return divideImage_; }
  const KzRect& DivideRect() const { return divideRect_; }
  const std::u16string& DivideBltMode() const { return divideMode_; }

 private:
  std::u16string divideImage_, divideMode_;
  KzRect divideRect_;
};

}  // namespace cz
