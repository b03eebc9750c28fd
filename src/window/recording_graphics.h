// An IKzGraphicsBase that draws nothing and lists every call as one line of text, so that tests
// check exactly what a piece of the program draws. Text is measured with fixed metrics: every
// character is charWidth wide (CJK characters twice that), lines are lineHeight high.
#pragma once
#include <string>
#include <vector>

#include "window/graphics.h"

namespace cz {

// A bitmap known by name, for recordings.
class RecordingBitmap final : public IKzBitmap {
 public:
  RecordingBitmap(std::string name, int32_t w, int32_t h) : name_(std::move(name)), w_(w), h_(h) {}
  int32_t Width() const override { return w_; }
  int32_t Height() const override { return h_; }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  int32_t w_, h_;
};

// Pictures known by their file name only, all of one size: a skin loads without any image files.
class RecordingBitmapDecoder final : public IBitmapDecoder {
 public:
  explicit RecordingBitmapDecoder(int32_t w = 64, int32_t h = 32) : w_(w), h_(h) {}
  std::unique_ptr<IKzBitmap> Decode(const std::u16string& path, const std::u16string& path2x) override;

 private:
  int32_t w_, h_;
};

class RecordingGraphics final : public IKzGraphicsBase {
 public:
  explicit RecordingGraphics(std::string name = "g", int32_t charWidth = 8, int32_t lineHeight = 16)
      : name_(std::move(name)), charWidth_(charWidth), lineHeight_(lineHeight) {}

  // The calls so far, e.g. "DrawImage btn.bmp 10,0 5x5 from 20,0"; Clear forgets them.
  const std::vector<std::string>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  const std::string& Name() const { return name_; }

  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void DrawRect(int32_t x, int32_t y, int32_t w, int32_t h) override;
  void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, const CKzBrush& brush) override;
  void TextOut(int32_t x, int32_t y, std::u16string_view text) override;
  void DrawTextInRect(std::u16string_view text, const KzRect& rect) override;
  void DrawTextFlags(std::u16string_view text, const KzRect& rect, uint32_t flags) override;
  void DrawTextEx(std::u16string_view text, const KzRect& rect, uint32_t flags) override;
  KzSize GetTextExtent(std::u16string_view text) override;
  void SetTextColor(KzColor color) override;
  void SetTransparent(bool transparent) override;
  void SetBkColor(KzColor color) override;
  void SetClip(const KzRect& rect) override;
  void RestoreClip() override;
  void CopyFrom(IKzGraphicsBase& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy) override;
  void StretchFrom(IKzGraphicsBase& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy,
                   int32_t sw, int32_t sh) override;
  void DrawImage(const IKzBitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy) override;
  void StretchImage(const IKzBitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy,
                    int32_t sw, int32_t sh) override;
  bool SetFontCollection(CFontCollection* fonts) override;
  CFontCollection* GetFontCollection() const override { return fonts_; }

 private:
  void Add(std::string line) { calls_.push_back(std::move(line)); }

  std::string name_;
  int32_t charWidth_, lineHeight_;
  CFontCollection* fonts_ = nullptr;
  std::vector<std::string> calls_;
};

}  // namespace cz
