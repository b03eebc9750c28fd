// What the display style tests share: documents built line by line with exact times, the display
// settings, a summary of what a recording drew, and a raster of our own that paints the calls so
// that a partial repaint can be compared with a full one pixel by pixel.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "display/lyric_show_obj.h"
#include "lyrics/kz_data.h"
#include "window/recording_graphics.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"
#include "test_support.h"

namespace cz::test {

struct FragmentSpec {
  const char* text;
  int32_t begin, end;
};
using LineSpec = std::vector<FragmentSpec>;

// A document of lyric lines, each line from its fragments' times.
inline void FillDocument(CKzData& doc, const std::vector<LineSpec>& lines, bool wordTimed = false) {
  doc.Clear();
  for (const LineSpec& spec : lines) {
    auto line = std::make_unique<LyricsLine>();
    for (const FragmentSpec& f : spec) line->fragments.push_back({0, f.begin, f.end, 0, U16(f.text)});
    line->begin = spec.front().begin;
    line->end = spec.back().end;
    doc.AppendLine(std::move(line));
  }
  doc.SetWordTimed(wordTimed ? 2 : 0);
}

// The settings of section "Display" at their defaults, then the given ones.
inline void SetDisplaySettings(std::initializer_list<std::pair<const SettingKey*, int32_t>> values) {
  CProfile& s = AppSettings();
  for (const SettingKey* k :
       {&keys::kLyricsDisplayOpt, &keys::kAlignment, &keys::kRowPitch, &keys::kBackGroundClr, &keys::kFontClrCurHigh,
        &keys::kFontClrCurLow, &keys::kEditRowBackGroundClr, &keys::kUseBkImage, &keys::kWrapLines})
    s.PutInt(k->section, k->key, k->intDefault);
  for (const auto& [k, v] : values) s.PutInt(k->section, k->key, v);
}

// The text a recording drew, one entry per text call: "#rrggbb x,y text" for TextOut (colour as the
// recording prints it) and "#rrggbb clip L-R text" for the karaoke overlay.
inline std::vector<std::string> DrawnText(const RecordingGraphics& g) {
  std::vector<std::string> out;
  std::string colour = "?";
  for (const std::string& call : g.Calls()) {
    if (call.starts_with("SetTextColor ")) {
      colour = call.substr(13);
    } else if (call.starts_with("TextOut ")) {
      out.push_back(colour + " " + call.substr(8));
    } else if (call.starts_with("DrawTextInRect ")) {
      int l, t, r, b;
      char text[128] = "";
      std::sscanf(call.c_str(), "DrawTextInRect %d,%d-%d,%d %127[^\n]", &l, &t, &r, &b, text);
      out.push_back(colour + " clip " + std::to_string(l) + "-" + std::to_string(r) + " " + text);
    }
  }
  return out;
}

// Pixels of our own: a fill paints its colour, text paints each character as a cell of 8 x 16
// pixels holding the text colour and the character, clipped as the Qt surface clips.
class RasterGraphics final : public IKzGraphicsBase {
 public:
  RasterGraphics(int32_t w, int32_t h) : w_(w), h_(h), pixels_(size_t(w) * h, 0xFFFFFFFFu) {}
  const std::vector<uint64_t>& Pixels() const { return pixels_; }

  void DrawLine(int32_t, int32_t, int32_t, int32_t) override {}
  void DrawRect(int32_t, int32_t, int32_t, int32_t) override {}
  void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, const CKzBrush& brush) override {
    Paint({x, y, x + w, y + h}, clip_, brush.Color());
  }
  void TextOut(int32_t x, int32_t y, std::u16string_view text) override { Text(x, y, text, clip_); }
  void DrawTextInRect(std::u16string_view text, const KzRect& rect) override {
    Text(rect.left, rect.top, text, clip_.Intersect(rect));
  }
  void DrawTextFlags(std::u16string_view text, const KzRect& rect, uint32_t) override { DrawTextInRect(text, rect); }
  void DrawTextEx(std::u16string_view text, const KzRect& rect, uint32_t) override { DrawTextInRect(text, rect); }
  KzSize GetTextExtent(std::u16string_view text) override { return {int32_t(text.size()) * 8, 16}; }
  void SetTextColor(KzColor color) override { colour_ = color; }
  void SetTransparent(bool) override {}
  void SetBkColor(KzColor) override {}
  void SetClip(const KzRect& rect) override { clip_ = rect.Intersect(Whole()); }
  void RestoreClip() override { clip_ = Whole(); }
  void CopyFrom(IKzGraphicsBase&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  void StretchFrom(IKzGraphicsBase&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  void DrawImage(const IKzBitmap*, int32_t x, int32_t y, int32_t w, int32_t h, int32_t, int32_t) override {
    Paint({x, y, x + w, y + h}, clip_, 0xABCDEF);
  }
  void StretchImage(const IKzBitmap*, int32_t x, int32_t y, int32_t w, int32_t h, int32_t, int32_t, int32_t,
                    int32_t) override {
    Paint({x, y, x + w, y + h}, clip_, 0xABCDEF);
  }
  bool SetFontCollection(CFontCollection* fonts) override { return fonts_ = fonts, true; }
  CFontCollection* GetFontCollection() const override { return fonts_; }

 private:
  KzRect Whole() const { return {0, 0, w_, h_}; }
  void Paint(const KzRect& r, const KzRect& clip, uint64_t value) {
    const KzRect a = r.Intersect(clip);
    for (int32_t y = a.top; y < a.bottom; ++y)
      for (int32_t x = a.left; x < a.right; ++x) pixels_[size_t(y) * w_ + x] = value;
  }
  void Text(int32_t x, int32_t y, std::u16string_view text, const KzRect& clip) {
    for (size_t i = 0; i < text.size(); ++i)
      Paint({x + int32_t(i) * 8, y, x + int32_t(i + 1) * 8, y + 16}, clip, (uint64_t{text[i]} << 32) | colour_);
  }

  int32_t w_, h_;
  std::vector<uint64_t> pixels_;
  KzRect clip_{0, 0, w_, h_};
  KzColor colour_ = 0;
  CFontCollection* fonts_ = nullptr;
};

}  // namespace cz::test
