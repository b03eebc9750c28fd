// The drawing interface every control and display object draws through, and the small resource
// holders it takes: brushes, font descriptions, font collections. The window system implements
// it over its own surfaces (window/qt); tests use RecordingGraphics.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "window/geometry.h"

namespace cz {

// A decoded bitmap owned by the window system. Sizes are logical pixels; a bitmap may carry more
// device pixels than that (a 2x variant for scaled screens).
class IKzBitmap {
 public:
  virtual ~IKzBitmap() = default;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
};

// Turns picture files into bitmaps: the window system's image readers, a fake in tests.
class IBitmapDecoder {
 public:
  virtual ~IBitmapDecoder() = default;
  // path2x, when not empty, names the same picture drawn at twice the size, for scaled screens.
  // Null (after a log line) when the file can't be used.
  virtual std::unique_ptr<IKzBitmap> Decode(const std::u16string& path, const std::u16string& path2x) = 0;
};

// A solid brush of one colour.
class CKzBrush {
 public:
  CKzBrush() = default;
  explicit CKzBrush(KzColor color) : color_(color), created_(true) {}
  void Create(KzColor color) { color_ = color, created_ = true; }
  bool HasBrush() const { return created_; }
  KzColor Color() const { return color_; }

 private:
  KzColor color_ = 0;
  bool created_ = false;
};

// GDI font character sets the text runs are cut by.
enum KzCharSet : uint8_t {
  kCharSetAnsi = 0,
  kCharSetDefault = 1,
  kCharSetShiftJis = 128,
  kCharSetHangul = 129,
  kCharSetGb2312 = 134,
  kCharSetBig5 = 136,
  kCharSetGreek = 161,
  kCharSetTurkish = 162,
  kCharSetVietnamese = 163,
  kCharSetHebrew = 177,
  kCharSetArabic = 178,
  kCharSetBaltic = 186,
  kCharSetRussian = 204,
  kCharSetThai = 222,
  kCharSetEastEurope = 238,
};

struct FontDesc {
  static constexpr size_t kMaxFaceName = 32;
  std::u16string faceName = u"system";
  int32_t height = 25;  // character height in logical pixels
  int32_t weight = 400;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t charSet = kCharSetDefault;
  bool operator==(const FontDesc&) const = default;
};

// One font: a description that the window system turns into its own font when drawing.
class CKzFont {
 public:
  virtual ~CKzFont() = default;
  // The face name is cut to FontDesc::kMaxFaceName characters.
  virtual bool Create(std::u16string_view face, int32_t height, int32_t weight, bool italic, uint8_t charSet,
                      bool underline);
  virtual bool Create(const FontDesc& desc);
  virtual bool HasFont() const { return created_; }
  virtual void Release() { created_ = false; }
  const FontDesc& Desc() const { return desc_; }

 private:
  FontDesc desc_;
  bool created_ = false;
};

// The fonts text is drawn with: a base description, and per character set the same description
// with that set (runs of CJK text get a face that has their glyphs).
class CFontCollection {
 public:
  virtual ~CFontCollection() = default;
  virtual void SetFontDesc(const FontDesc& desc) { base_ = desc, ++generation_; }
  const FontDesc& BaseDesc() const { return base_; }
  FontDesc DescFor(uint8_t charSet) const {
    FontDesc d = base_;
    d.charSet = charSet;
    return d;
  }
  // Changes with every new description, so that a window system's font cache knows to refill.
  uint64_t Generation() const { return generation_; }

 private:
  FontDesc base_;
  uint64_t generation_ = 1;
};

// The character set a character's script needs; 0 for spaces, which belong to the run they are in.
uint8_t ScriptCharSet(char16_t c);

struct TextRun {
  size_t begin;
  size_t length;
  uint8_t charSet;
};
// Cuts text into runs of one character set each; baseCharSet stands for text of no particular
// script (Latin and the rest) and for a text of spaces only.
std::vector<TextRun> SplitTextRuns(std::u16string_view text, uint8_t baseCharSet);

// The text to draw for an end ellipsis in a width: the whole text when it fits, else the longest
// prefix of at least one character followed by "..." that fits, else nothing.
std::u16string EllipsisText(std::u16string_view text, int32_t width,
                            const std::function<int32_t(std::u16string_view)>& measure);

// Flags of DrawTextFlags / DrawTextEx (the platform's text-in-rectangle flags).
enum KzTextFlags : uint32_t {
  kDtLeft = 0x0,
  kDtCenter = 0x1,
  kDtRight = 0x2,
  kDtVCenter = 0x4,
  kDtBottom = 0x8,
  kDtWordBreak = 0x10,
  kDtSingleLine = 0x20,
  kDtNoClip = 0x100,
  kDtCalcRect = 0x400,
  kDtNoPrefix = 0x800,
  kDtEndEllipsis = 0x8000,  // DrawTextEx only: cut the text with "..." to fit
};

class IKzGraphicsBase {
 public:
  virtual ~IKzGraphicsBase() = default;
  // With the current pen (black, 1 pixel) and brush (white).
  virtual void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
  virtual void DrawRect(int32_t x, int32_t y, int32_t w, int32_t h) = 0;
  virtual void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, const CKzBrush& brush) = 0;
  virtual void TextOut(int32_t x, int32_t y, std::u16string_view text) = 0;
  // One line, inside the rectangle.
  virtual void DrawTextInRect(std::u16string_view text, const KzRect& rect) = 0;
  virtual void DrawTextFlags(std::u16string_view text, const KzRect& rect, uint32_t flags) = 0;
  virtual void DrawTextEx(std::u16string_view text, const KzRect& rect, uint32_t flags) = 0;
  virtual KzSize GetTextExtent(std::u16string_view text) = 0;
  virtual void SetTextColor(KzColor color) = 0;
  virtual void SetTransparent(bool transparent) = 0;
  virtual void SetTextColor2(KzColor color) { SetTextColor(color); }
  virtual void SetBkColor(KzColor color) = 0;
  virtual void SetClip(const KzRect& rect) = 0;
  virtual void RestoreClip() = 0;
  virtual void CopyFrom(IKzGraphicsBase& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                        int32_t sy) = 0;
  virtual void StretchFrom(IKzGraphicsBase& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy,
                           int32_t sw, int32_t sh) = 0;
  // A null bitmap draws nothing.
  virtual void DrawImage(const IKzBitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                         int32_t sy) = 0;
  virtual void StretchImage(const IKzBitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy,
                            int32_t sw, int32_t sh) = 0;
  virtual bool SetFontCollection(CFontCollection* fonts) = 0;
  virtual CFontCollection* GetFontCollection() const = 0;
};

}  // namespace cz
