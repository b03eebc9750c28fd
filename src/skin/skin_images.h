// Pictures without input: a plain image (copied, stretched or tiled), one with a second picture
// for the active window, images that stretch only their middle band horizontally or vertically,
// and the caption bar whose middle stays centred while two bands stretch.
#pragma once
#include "skin/ui_object.h"

namespace cz {

class CSknImage : public CUIObject {
 public:
  bool SetProperty(std::u16string_view name, std::u16string_view value) override;
  void Draw(IKzGraphicsBase& g) override;
  std::u16string_view GetClassName() const override { return u"Image"; }

 protected:
  friend class CControlProperties;  // lists and saves what SetProperty read

  CSkinImage image_;
  std::u16string file_;
  BltMode mode_ = kBltCopy;
};

class CSknFocusImage : public CSknImage {
 public:
  bool SetProperty(std::u16string_view name, std::u16string_view value) override;
  void Draw(IKzGraphicsBase& g) override;
  std::u16string_view GetClassName() const override { return u"FocusImage"; }

 private:
  CSkinImage focus_;
};

// Three pieces along one axis: the ends unscaled, [start, end) of the bitmap stretched between.
class CSknScaleImage : public CUIObject {
 public:
  explicit CSknScaleImage(bool horizontal) : horizontal_(horizontal) {}
  bool SetProperty(std::u16string_view name, std::u16string_view value) override;
  void Draw(IKzGraphicsBase& g) override;
  std::u16string_view GetClassName() const override { return horizontal_ ? u"XScaleImage" : u"YScaleImage"; }

 private:
  bool horizontal_;
  CSkinImage image_;
  int32_t start_ = 0, end_ = 0;
};

class CSknXScaleImage : public CSknScaleImage {
 public:
  CSknXScaleImage() : CSknScaleImage(true) {}
};
class CSknYScaleImage : public CSknScaleImage {
 public:
  CSknYScaleImage() : CSknScaleImage(false) {}
};

class CSkinCaption : public CUIObject {
 public:
  bool SetProperty(std::u16string_view name, std::u16string_view value) override;
  void Draw(IKzGraphicsBase& g) override;
  std::u16string_view GetClassName() const override { return u"CaptionImage"; }

 private:
  CSkinImage image_, focus_;
  int32_t cut_[4] = {0, 0, 0, 0};
};

}  // namespace cz
