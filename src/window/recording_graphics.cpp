/*
 * Turns each drawing call into one text line appended through Add, so a test compares the
 * recording line by line. Bitmaps and source graphics are named in those lines: a RecordingBitmap
 * by its name, another RecordingGraphics by its own name. GetTextExtent measures text with fixed
 * metrics, and DrawTextEx uses that measure to shorten text before recording it as DrawTextFlags.
 * RecordingBitmapDecoder gives each path a RecordingBitmap named after its file, with the
 * decoder's size.
 */
#include "window/recording_graphics.h"

#include <cstdio>

#include "base/text.h"

namespace cz {

std::unique_ptr<IKzBitmap> RecordingBitmapDecoder::Decode(const std::u16string& path, const std::u16string&) {
  // The name is whatever follows the last '/': "skin/btn.bmp" becomes "btn.bmp". With no '/',
  // rfind gives npos and npos + 1 wraps to 0, so the whole path is kept. The second path is
  // ignored.
  return std::make_unique<RecordingBitmap>(Utf16ToUtf8(path.substr(path.rfind(u'/') + 1)), w_, h_);
}

namespace {

// snprintf cuts output longer than 255 characters, so a very long line is recorded shortened.
std::string Fmt(const char* format, auto... args) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

std::string RectText(const KzRect& r) { return Fmt("%d,%d-%d,%d", r.left, r.top, r.right, r.bottom); }

// Null gives "(none)". A RecordingBitmap gives its name. Any other bitmap gives its size, e.g.
// "bitmap64x32".
std::string BitmapName(const IKzBitmap* b) {
  if (!b) return "(none)";
  if (auto* named = dynamic_cast<const RecordingBitmap*>(b)) return named->Name();
  return Fmt("bitmap%dx%d", b->Width(), b->Height());
}

// Any source that is not a RecordingGraphics is recorded simply as "graphics".
std::string SourceName(IKzGraphicsBase& g) {
  if (auto* r = dynamic_cast<RecordingGraphics*>(&g)) return r->Name();
  return "graphics";
}

}  // namespace

void RecordingGraphics::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Add(Fmt("DrawLine %d,%d %d,%d", x1, y1, x2, y2));
}
void RecordingGraphics::DrawRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  Add(Fmt("DrawRect %d,%d %dx%d", x, y, w, h));
}
void RecordingGraphics::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, const CKzBrush& brush) {
  Add(Fmt("FillRect %d,%d %dx%d #%06x", x, y, w, h, brush.Color()));
}
void RecordingGraphics::TextOut(int32_t x, int32_t y, std::u16string_view text) {
  Add(Fmt("TextOut %d,%d ", x, y) + U8(text));
}
void RecordingGraphics::DrawTextInRect(std::u16string_view text, const KzRect& rect) {
  Add("DrawTextInRect " + RectText(rect) + " " + U8(text));
}
void RecordingGraphics::DrawTextFlags(std::u16string_view text, const KzRect& rect, uint32_t flags) {
  Add("DrawTextFlags " + RectText(rect) + Fmt(" 0x%x ", flags) + U8(text));
}
void RecordingGraphics::DrawTextEx(std::u16string_view text, const KzRect& rect, uint32_t flags) {
  // With the end-ellipsis flag, the text is cut to the rectangle's width as measured by
  // GetTextExtent. It is then recorded as a DrawTextFlags line without that flag, and nothing is
  // recorded when the cut leaves no text. DrawTextEx itself therefore never appears in a
  // recording.
  if (flags & kDtEndEllipsis) {
    const std::u16string shown =
        EllipsisText(text, rect.Width(), [this](std::u16string_view t) { return GetTextExtent(t).cx; });
    if (!shown.empty()) DrawTextFlags(shown, rect, flags & ~uint32_t(kDtEndEllipsis));
    return;
  }
  DrawTextFlags(text, rect, flags);
}
KzSize RecordingGraphics::GetTextExtent(std::u16string_view text) {
  int32_t w = 0;
  for (char16_t c : text) {
    // Width is counted per UTF-16 unit: GB2312, Shift-JIS and Hangul characters count double. With
    // the default 8, "ab" plus one Hangul character gives 8+8+16 = 32, with height lineHeight_.
    const uint8_t set = ScriptCharSet(c);
    w += (set == kCharSetGb2312 || set == kCharSetShiftJis || set == kCharSetHangul) ? 2 * charWidth_ : charWidth_;
  }
  return {w, lineHeight_};
}
void RecordingGraphics::SetTextColor(KzColor color) { Add(Fmt("SetTextColor #%06x", color)); }
void RecordingGraphics::SetTransparent(bool transparent) { Add(Fmt("SetTransparent %d", int(transparent))); }
void RecordingGraphics::SetBkColor(KzColor color) { Add(Fmt("SetBkColor #%06x", color)); }
void RecordingGraphics::SetClip(const KzRect& rect) { Add("SetClip " + RectText(rect)); }
void RecordingGraphics::RestoreClip() { Add("RestoreClip"); }
void RecordingGraphics::CopyFrom(IKzGraphicsBase& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                                 int32_t sy) {
  Add(Fmt("CopyFrom %s %d,%d %dx%d from %d,%d", SourceName(source).c_str(), x, y, w, h, sx, sy));
}
void RecordingGraphics::StretchFrom(IKzGraphicsBase& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                                    int32_t sy, int32_t sw, int32_t sh) {
  Add(Fmt("StretchFrom %s %d,%d %dx%d from %d,%d %dx%d", SourceName(source).c_str(), x, y, w, h, sx, sy, sw, sh));
}
void RecordingGraphics::DrawImage(const IKzBitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                                  int32_t sy) {
  Add(Fmt("DrawImage %s %d,%d %dx%d from %d,%d", BitmapName(bitmap).c_str(), x, y, w, h, sx, sy));
}
void RecordingGraphics::StretchImage(const IKzBitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                                     int32_t sy, int32_t sw, int32_t sh) {
  Add(Fmt("StretchImage %s %d,%d %dx%d from %d,%d %dx%d", BitmapName(bitmap).c_str(), x, y, w, h, sx, sy, sw, sh));
}
// The collection is kept for GetFontCollection, and the call always reports success.
bool RecordingGraphics::SetFontCollection(CFontCollection* fonts) {
  fonts_ = fonts;
  Add("SetFontCollection");
  return true;
}

}  // namespace cz
