/*
 * Base of every lyrics display style: it reads colours, font, alignment, display option and
 * background image from a settings profile, keeps the document's rows wrapped to its width, and
 * turns each paint into a list of frame items that the style's ComposeFrame fills. DrawLyrics runs
 * Prepare (font measure, pending wrap, pending messages), composes the frame, and compares it with
 * the previous one so that Refresh repaints only the rectangle whose items changed. Styles build
 * items through helpers such as LineItem, CurrentItem and GlidingRowTop, and colour neighbouring
 * lines with FadeIn and FadeOut. Flags such as wrapPending_ and fontMeasured_ defer work until the
 * next draw, when a graphics surface is at hand.
 */
#include "display/lyric_show_obj.h"

#include <algorithm>
#include <cstdlib>

#include "window/window.h"
#include "runtime/log.h"
#include "settings/settings_keys.h"
#include "skin/skin.h"
#include "skin/skin_vscrollbar.h"

namespace cz {
namespace {

// Each Up or Down key moves the document offset by half a second.
constexpr int32_t kOffsetStepMs = 500;
// Lines within one second of the moment are blended; farther ones get the far colour outright.
constexpr int32_t kFadeMs = 1000;

// Wrapping measures through the surface that draws, in the display font.
class GraphicsMeasurer final : public ITextMeasurer {
 public:
  // Measures in whatever font the surface holds, which Prepare sets to fonts_ before any wrapping.
  explicit GraphicsMeasurer(IKzGraphicsBase& g) : g_(g) {}
  int32_t TextWidth(std::u16string_view text) override { return g_.GetTextExtent(text).cx; }

 private:
  IKzGraphicsBase& g_;
};

// An empty rectangle counts as nothing, so a union starting from an empty one yields the other
// rectangle.
KzRect Union(const KzRect& a, const KzRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

// Starts on the application settings; UseSettings can switch to another profile and reads
// everything again.
CLyricShowObj::CLyricShowObj() : settings_(&AppSettings()) {
  flags_ = kCtlFocus | kCtlWheel;
  ReadSettings();
}

CLyricShowObj::~CLyricShowObj() = default;

// A null document is allowed; OnLyricsChanged schedules a rewrap and a full redraw.
void CLyricShowObj::SetDocument(CKzData* document) {
  doc_ = document;
  OnLyricsChanged();
}

// ---- Settings ----

void CLyricShowObj::UseSettings(CProfile& settings) {
  settings_ = &settings;
  ReadSettings();
}

// Keeps only the low 24 colour bits of the stored number.
KzColor CLyricShowObj::SettingColour(const SettingKey& key) { return KzColor(GetSetting(*settings_, key)) & 0xFFFFFF; }

void CLyricShowObj::ReadSettings() {
  CProfile& s = *settings_;
  rowPitch_ = GetSetting(s, keys::kRowPitch);
  highColour_ = SettingColour(keys::kFontClrCurHigh);
  lowColour_ = SettingColour(keys::kFontClrCurLow);
  backColour_ = SettingColour(keys::kBackGroundClr);
  // The brush is recreated whenever the back colour changes, because DrawBackground fills with it.
  backBrush_.Create(backColour_);
  editRowColour_ = SettingColour(keys::kEditRowBackGroundClr);
  ReadFont();
  ReadDisplayOption();
  ReadAlignment();
  useBkImage_ = GetSetting(s, keys::kUseBkImage) != 0;
  bkImageFile_ = GetSettingText(s, keys::kBkImageFile);
  wrapLines_ = GetSetting(s, keys::kWrapLines) != 0;
}

void CLyricShowObj::ReadFont() {
  CProfile& s = *settings_;
  CKzFont font;
  font.Create(GetSettingText(s, keys::kLyricFontEngFaceName), GetSetting(s, keys::kLyricFontEngHeight),
              GetSetting(s, keys::kLyricFontEngWeight), GetSetting(s, keys::kLyricFontEngItalic) != 0, kCharSetDefault,
              false);
  fonts_.SetFontDesc(font.Desc());
  // Clearing fontMeasured_ makes the next Prepare measure the row height again.
  fontMeasured_ = false;
}

void CLyricShowObj::ReadDisplayOption() {
  const int32_t v = GetSetting(*settings_, keys::kLyricsDisplayOpt);
  // A stored value outside kDisplayPlain to kDisplayFadeBack becomes kDisplayPlain.
  displayOption_ = (v < kDisplayPlain || v > kDisplayFadeBack) ? kDisplayPlain : v;
}

void CLyricShowObj::ReadAlignment() {
  const int32_t v = GetSetting(*settings_, keys::kAlignment);
  // A value outside kAlignLeft to kAlignRight becomes centred.
  alignment_ = (v < kAlignLeft || v > kAlignRight) ? kAlignCentre : v;
}

// The old image is released first, so a disabled setting or a failed load leaves DrawBackground
// filling with the brush. Without an owner nothing loads; OnAttached tries again once attached.
void CLyricShowObj::LoadBackgroundImage() {
  bkImage_.Release();
  CSkin* window = Owner();
  if (!useBkImage_ || !window) return;
  // An empty file name is logged as a failure too.
  if (bkImageFile_.empty() || !bkImage_.Load(window->Resources(), bkImageFile_))
    CZ_LOG_FAILURE(u"Load Background Image file: %s FAILED!", bkImageFile_);
}

// Returns true for every id; an unknown id changes nothing and skips the redraw.
bool CLyricShowObj::OnSettingChanged(int id) {
  CProfile& s = *settings_;
  switch (id) {
    case kSettingRowPitch:
      rowPitch_ = GetSetting(s, keys::kRowPitch);
      break;
    case kSettingHighColour:
      highColour_ = SettingColour(keys::kFontClrCurHigh);
      break;
    case kSettingLowColour:
      lowColour_ = SettingColour(keys::kFontClrCurLow);
      break;
    case kSettingFont:
    case kSettingFontToo:
      ReadFont();
      // A new font makes the cached fragment widths and the wrapping stale, so both are redone on
      // the next draw.
      ResetWidths();
      break;
    case kSettingBackColour:
      backColour_ = SettingColour(keys::kBackGroundClr);
      backBrush_.Create(backColour_);
      break;
    case kSettingEditRowColour:
      editRowColour_ = SettingColour(keys::kEditRowBackGroundClr);
      break;
    case kSettingAlignment:
      ReadAlignment();
      break;
    case kSettingDisplayOption:
      ReadDisplayOption();
      break;
    case kSettingBackgroundImage:
      useBkImage_ = GetSetting(s, keys::kUseBkImage) != 0;
      bkImageFile_ = GetSettingText(s, keys::kBkImageFile);
      LoadBackgroundImage();
      break;
    default:
      return true;
  }
  // Forgetting the last frame makes the next draw repaint the whole rectangle, since unchanged
  // items would otherwise keep their old colours or font.
  ForgetLastDrawn();
  Invalidate();
  return true;
}

// Sets the colours without touching the settings, so a later ReadSettings or OnSettingChanged
// replaces them; unlike OnSettingChanged it does not invalidate.
void CLyricShowObj::SetColours(KzColor high, KzColor low, KzColor back) {
  highColour_ = high & 0xFFFFFF, lowColour_ = low & 0xFFFFFF, backColour_ = back & 0xFFFFFF;
  backBrush_.Create(backColour_);
  ForgetLastDrawn();
}

void CLyricShowObj::SetFont(const FontDesc& font) {
  CKzFont f;
  f.Create(font);
  fonts_.SetFontDesc(f.Desc());
  fontMeasured_ = false;
  ResetWidths();
}

// Wrapping a message needs a surface, so it waits in pendingMessages_ until Prepare hands it to
// the document.
void CLyricShowObj::ShowMessage(std::u16string_view text) {
  pendingMessages_.emplace_back(text);
  Invalidate();
}

// ---- Window events ----

void CLyricShowObj::OnAttached() { LoadBackgroundImage(); }

// Only Up and Down act, and only with a document.
void CLyricShowObj::OnKeyDown(uint32_t key, uint32_t flags) {
  if (!doc_ || (key != kVkUp && key != kVkDown)) return;
  // Document time is play time plus the offset: a smaller offset shows the lyrics later.
  const int32_t play = ClampTime(int64_t{doc_->GetPosition()} - doc_->Offset());
  doc_->SetOffset(ClampTime(int64_t{doc_->Offset()} + (key == kVkUp ? -kOffsetStepMs : kOffsetStepMs)));
  doc_->SetPlayPosition(play);
  Invalidate();
}

// A resize forces a rewrap and drops the remembered gliding row, whose position belonged to the
// old height.
void CLyricShowObj::OnSize(int32_t width, int32_t height) {
  wrapPending_ = true;
  lastLine_ = -1;
  ForgetLastDrawn();
}

void CLyricShowObj::OnLyricsChanged() {
  // lastLine_ stays: a line synchronised onto its own end keeps its row.
  wrapPending_ = true;
  ForgetLastDrawn();
  Invalidate();
}

// Clears the document's cached fragment widths and rewraps, as after a font change.
void CLyricShowObj::ResetWidths() {
  if (doc_) doc_->ResetTextWidths();
  wrapPending_ = true;
  ForgetLastDrawn();
}

// ---- Painting ----

void CLyricShowObj::Draw(IKzGraphicsBase& g) {
  // A full paint: forgetting the last frame makes DrawLyrics paint the whole rectangle.
  ForgetLastDrawn();
  DrawLyrics(g, nullptr);
}

void CLyricShowObj::Refresh() {
  // Draws into the owner's back buffer and repaints only the changed region; nothing happens
  // without an owner or back buffer, or while hidden.
  CSkin* window = Owner();
  if (!window || !IsShown() || !window->BackBuffer()) return;
  KzRect dirty;
  DrawLyrics(*window->BackBuffer(), &dirty);
  if (!dirty.IsEmpty()) window->RepaintWindow(&dirty);
}

void CLyricShowObj::Prepare(IKzGraphicsBase& g) {
  // The display font must be on the surface before anything is measured or drawn.
  if (g.GetFontCollection() != &fonts_) g.SetFontCollection(&fonts_);
  if (!fontMeasured_) {
    // "Tg" spans an ascender and a descender; a zero height falls back to the font description's
    // height.
    const int32_t h = g.GetTextExtent(u"Tg").cy;
    rowHeight_ = h > 0 ? h : fonts_.BaseDesc().height;
    fontMeasured_ = true;
  }
  if (wrapPending_ && doc_) {
    wrapPending_ = false;
    GraphicsMeasurer measurer(g);
    // Without wrapping the rows are the lines as they are, so that rows another style wrapped go.
    const bool wrap = wrapLines_ && AllowsWrapping();
    // The width is the rectangle minus both margins, at least 1; INT32_MAX splits no line.
    doc_->WrapRows(measurer, wrap ? std::max(1, Rect().Width() - 2 * marginX_) : INT32_MAX);
    ForgetLastDrawn();
  }
  if (!pendingMessages_.empty() && doc_) {
    GraphicsMeasurer measurer(g);
    for (const std::u16string& text : pendingMessages_)
      doc_->ShowMessage(measurer, std::max(1, Rect().Width() - 2 * marginX_), text);
    pendingMessages_.clear();
    ForgetLastDrawn();
  }
}

void CLyricShowObj::DrawLyrics(IKzGraphicsBase& g, KzRect* dirty) {
  Prepare(g);
  frame_.clear();
  if (doc_) ComposeFrame(g, frame_);
  // Drawing for a full paint, or the first time, covers the whole rectangle; otherwise only the
  // changed bounds inside it. When nothing changed the region is empty, nothing is painted, and
  // Refresh skips the repaint.
  const KzRect region = (!dirty || !haveLastFrame_) ? Rect() : Changed(frame_).Intersect(Rect());
  if (!region.IsEmpty()) PaintFrame(g, frame_, region);
  if (dirty) *dirty = region;
  // The new frame becomes the last one; the old vector is cleared and reused on the next draw.
  std::swap(lastFrame_, frame_);
  haveLastFrame_ = true;
}

KzRect CLyricShowObj::Changed(const Frame& frame) const {
  // Items are compared by index: one that differs, or one present in only one of the frames, adds
  // both its old and new bounds to the region.
  KzRect changed;
  const size_t common = std::min(frame.size(), lastFrame_.size());
  for (size_t i = 0; i < common; ++i)
    if (!(frame[i] == lastFrame_[i])) changed = Union(Union(changed, frame[i].bounds), lastFrame_[i].bounds);
  for (size_t i = common; i < frame.size(); ++i) changed = Union(changed, frame[i].bounds);
  for (size_t i = common; i < lastFrame_.size(); ++i) changed = Union(changed, lastFrame_[i].bounds);
  return changed;
}

void CLyricShowObj::PaintFrame(IKzGraphicsBase& g, const Frame& frame, const KzRect& region) const {
  // The background is repainted over the whole region, margins included; the items are clipped to
  // the region's part of the area.
  DrawBackground(g, region);
  const KzRect clip = region.Intersect(Area());
  if (clip.IsEmpty() || frame.empty()) return;
  g.SetClip(clip);
  g.SetTransparent(true);
  for (const FrameItem& item : frame)
    if (!item.bounds.Intersect(clip).IsEmpty()) PaintItem(g, item);
  g.RestoreClip();
}

void CLyricShowObj::PaintItem(IKzGraphicsBase& g, const FrameItem& item) const {
  switch (item.kind) {
    case FrameItem::kLine:
      DrawLine(g, *item.line, item.x, item.y, item.colour);
      break;
    case FrameItem::kCurrent:
      DrawCurrentLine(g, *item.line, item.x, item.y);
      break;
    case FrameItem::kText:
      g.SetTextColor(item.colour);
      g.TextOut(item.x, item.y, item.text);
      break;
    case FrameItem::kBar:
      g.FillRect(item.bounds.left, item.bounds.top, item.bounds.Width(), item.bounds.Height(), CKzBrush(item.colour));
      break;
  }
}

void CLyricShowObj::DrawBackground(IKzGraphicsBase& g, const KzRect& rect) const {
  // The image is stretched over the full rectangle but clipped to the requested one, so only that
  // part changes.
  if (bkImage_.Bitmap()) {
    const KzRect& r = Rect();
    g.SetClip(rect);
    bkImage_.Stretch(g, r.left, r.top, r.Width(), r.Height());
    g.RestoreClip();
    return;
  }
  g.FillRect(rect.left, rect.top, rect.Width(), rect.Height(), backBrush_);
}

void CLyricShowObj::DrawLine(IKzGraphicsBase& g, const LyricsLine& line, int32_t x, int32_t y, KzColor colour) const {
  g.SetTextColor(colour);
  for (const LyricsFragment& f : line.fragments) {
    if (!f.text.empty()) g.TextOut(x, y, f.text);
    x += FragmentWidth(g, f);
  }
}

void CLyricShowObj::DrawCurrentLine(IKzGraphicsBase& g, const LyricsLine& line, int32_t x, int32_t y) const {
  // Outside karaoke mode the current line is drawn whole in the high colour.
  if (!KaraokeMode()) {
    DrawLine(g, line, x, y, highColour_);
    return;
  }
  const int32_t p = Position();
  const auto& fs = line.fragments;
  size_t i = 0;
  g.SetTextColor(highColour_);
  // Fragments that ended before the position are fully sung and drawn high.
  for (; i < fs.size() && fs[i].end < p; ++i) {
    if (!fs[i].text.empty()) g.TextOut(x, y, fs[i].text);
    x += FragmentWidth(g, fs[i]);
  }
  // The first unfinished fragment is drawn low, then its sung part is drawn again in high, clipped
  // to a rectangle of the sung width.
  if (i < fs.size()) {
    const LyricsFragment& f = fs[i];
    const int32_t w = FragmentWidth(g, f);
    g.SetTextColor(lowColour_);
    if (!f.text.empty()) g.TextOut(x, y, f.text);
    // A fragment whose begin equals its end has no duration to divide by, so it stays low.
    if (f.begin < p && f.begin != f.end) {
      // Example: a fragment from 1000 to 1400 ms, 80 px wide, at position 1100 gives 100·80/400 =
      // 20 px sung.
      const int32_t sung = int32_t(int64_t{p - f.begin} * w / (int64_t{f.end} - f.begin));
      g.SetTextColor(highColour_);
      g.DrawTextInRect(f.text, {x, y, x + sung + 1, y + rowHeight_ + 1});
    }
    x += w;
    ++i;
  }
  // Every later fragment stays low.
  if (i < fs.size()) g.SetTextColor(lowColour_);
  for (; i < fs.size(); ++i) {
    if (!fs[i].text.empty()) g.TextOut(x, y, fs[i].text);
    x += FragmentWidth(g, fs[i]);
  }
}

// ---- Helpers for the styles ----

KzRect CLyricShowObj::Area() const {
  const KzRect& r = Rect();
  return {r.left + marginX_, r.top + marginY_, r.right - marginX_, r.bottom - marginY_};
}

const CKzData::LineList& CLyricShowObj::Lines() const {
  // An empty list stands in when there is no document, so callers always get a reference.
  static const CKzData::LineList kNone;
  return doc_ ? doc_->GetDisplayLines() : kNone;
}

// −1 without a document; every style returns early on a negative line.
int CLyricShowObj::CurrentLine() { return doc_ ? doc_->FindCurrentLine(doc_->GetDisplayLines()) : -1; }

int32_t CLyricShowObj::FragmentWidth(IKzGraphicsBase& g, const LyricsFragment& f) const {
  // A width of 0 means not yet measured; empty text keeps 0 without a measurement.
  if (f.cachedWidth == 0 && !f.text.empty()) {
    // The width is the document's cache, kept in the fragment until the font changes.
    const_cast<LyricsFragment&>(f).cachedWidth = g.GetTextExtent(f.text).cx;
  }
  return f.cachedWidth;
}

int32_t CLyricShowObj::LineWidth(IKzGraphicsBase& g, const LyricsLine& line) const {
  int32_t w = 0;
  for (const LyricsFragment& f : line.fragments) w += FragmentWidth(g, f);
  return w;
}

// Example: rectangle 0 to 400, width 100, centred gives 150; left gives the left margin; right
// gives 400 minus the margin minus 100.
int32_t CLyricShowObj::LineX(int32_t width) const {
  const KzRect& r = Rect();
  switch (alignment_) {
    case kAlignLeft:
      return r.left + marginX_;
    case kAlignRight:
      return r.right - marginX_ - width;
    default:
      return r.left + (r.right - r.left - width) / 2;
  }
}

int32_t CLyricShowObj::Centre() const { return Rect().top + marginY_ + Rect().Height() / 2; }

// The current row's top glides from the centre up one pitch while the line is sung. Example: begin
// 1000, end 3000, pitch 40, position 2000 gives centre − 40 + 1000·40/2000 = centre − 20. A
// zero-length line seen again at the same index keeps its last row. Every call records lastLine_
// and lastPos_ for the next one.
int32_t CLyricShowObj::GlidingRowTop(int index, const LyricsLine& line) {
  const int32_t p = Position(), centre = Centre(), pitch = Pitch();
  int32_t y;
  if (line.begin == line.end && index == lastLine_) {
    y = lastPos_;
  } else if (p < line.begin || line.begin == line.end) {
    y = centre;
  } else if (p > line.end) {
    y = centre - pitch;
  } else {
    y = centre - pitch + int32_t(int64_t{line.end - p} * pitch / (int64_t{line.end} - line.begin));
  }
  lastLine_ = index;
  lastPos_ = y;
  return y;
}

// A row's bounds span the whole area width and one row height plus one pixel, so any change within
// a row repaints the entire row.
KzRect CLyricShowObj::RowBounds(int32_t y) const {
  const KzRect area = Area();
  return {area.left, y, area.right, y + rowHeight_ + 1};
}

FrameItem CLyricShowObj::LineItem(const LyricsLine& line, int32_t x, int32_t y, KzColor colour) const {
  FrameItem item;
  item.kind = FrameItem::kLine;
  item.line = &line;
  item.x = x, item.y = y;
  item.colour = colour;
  item.bounds = RowBounds(y);
  return item;
}

// In karaoke mode the sung fragment and its sung width are stored so the frame comparison notices
// progress; their arithmetic matches DrawCurrentLine's. Outside karaoke mode those fields keep
// their defaults.
FrameItem CLyricShowObj::CurrentItem(IKzGraphicsBase& g, const LyricsLine& line, int32_t x, int32_t y) const {
  FrameItem item = LineItem(line, x, y, highColour_);
  item.kind = FrameItem::kCurrent;
  if (!KaraokeMode()) return item;
  // The progress decides whether the row must be drawn again.
  const int32_t p = Position();
  const auto& fs = line.fragments;
  size_t i = 0;
  while (i < fs.size() && fs[i].end < p) ++i;
  item.sungFragment = int32_t(i);
  if (i < fs.size() && fs[i].begin < p && fs[i].begin != fs[i].end)
    item.sungWidth = int32_t(int64_t{p - fs[i].begin} * FragmentWidth(g, fs[i]) / (int64_t{fs[i].end} - fs[i].begin));
  return item;
}

FrameItem CLyricShowObj::TextItem(std::u16string_view text, int32_t x, int32_t y, KzColor colour) const {
  FrameItem item;
  item.kind = FrameItem::kText;
  item.x = x, item.y = y;
  item.colour = colour;
  item.text = text;
  item.bounds = RowBounds(y);
  return item;
}

FrameItem CLyricShowObj::BarItem(const KzRect& rect, KzColor colour) const {
  FrameItem item;
  item.kind = FrameItem::kBar;
  item.colour = colour;
  item.bounds = rect;
  // A bar is painted from its bounds; x and y are only its top-left corner.
  item.x = rect.left, item.y = rect.top;
  return item;
}

FrameItem CLyricShowObj::AlignedLine(IKzGraphicsBase& g, const LyricsLine& line, int32_t y, KzColor colour) const {
  return LineItem(line, LineX(LineWidth(g, line)), y, colour);
}

FrameItem CLyricShowObj::AlignedCurrent(IKzGraphicsBase& g, const LyricsLine& line, int32_t y) const {
  return CurrentItem(g, line, LineX(LineWidth(g, line)), y);
}

int32_t CLyricShowObj::BarHeight(IKzGraphicsBase& g) const {
  // The height of "T" plus one, or the pitch plus one when the measurement is zero.
  const int32_t h = g.GetTextExtent(u"T").cy;
  return (h > 0 ? h : Pitch()) + 1;
}

IScrollBar* CLyricShowObj::AttachScrollBar() {
  CSkin* window = Owner();
  // The bar is attached once and later calls return it; without an owner the result is null.
  if (scrollBar_ || !window) return scrollBar_;
  // The skin's scroll bar template when it has one, else a plain bar.
  CUIObject* bar = window->CreateControlFromDef(u"VScrollBar", 0, {}, {}, {}, {});
  if (!bar) {
    std::unique_ptr<CUIObject> made = window->CreateControl(u"VScrollBar");
    if (!made) return nullptr;
    made->SetProperty(u"width", u"15");
    bar = made.get();
    window->AddControl(std::move(made));
  }
  IScrollBar* scroll = DockVScrollBar(*this, *bar);
  if (!scroll) return nullptr;
  scrollBar_ = scroll;
  return scroll;
}

void CLyricShowObj::SetScrollRange(int32_t lines, int32_t position) {
  if (!scrollBar_) return;
  const int32_t pitch = Pitch();
  // Rows is how many whole pitches fit in the height, at least 1: height 400 with pitch 40 gives
  // 10, and 50 lines then give an upper bound of 59.
  const int32_t rows = pitch > 0 ? std::max(1, Rect().Height() / pitch) : 1;
  scrollBar_->SetScrollInfo(0, std::max(0, lines + rows - 1), rows, position, 1);
}

// ---- Fades ----

KzColor CLyricShowObj::Blend(KzColor a, KzColor b, int32_t weight, int32_t scale) {
  // Each channel takes weight/scale of a and the rest of b, so weight equal to scale gives a and
  // weight 0 gives b; the products are computed in 64 bits.
  auto mix = [&](uint8_t ca, uint8_t cb) {
    return uint8_t((int64_t{cb} * (scale - weight) + int64_t{ca} * weight) / scale);
  };
  return KzRgb(mix(KzRed(a), KzRed(b)), mix(KzGreen(a), KzGreen(b)), mix(KzBlue(a), KzBlue(b)));
}

namespace {
KzColor Fade(int64_t d, KzColor a, KzColor b) {
  // d is the distance in ms from the moment: 0 gives a, ±1000 or beyond gives b, and 250 gives a
  // weight of 750, three quarters of a.
  if (d < -kFadeMs || d > kFadeMs) return b;
  return CLyricShowObj::Blend(a, b, int32_t(kFadeMs - std::llabs(d)), kFadeMs);
}
}  // namespace

KzColor CLyricShowObj::FadeIn(const LyricsLine& line, int32_t position, KzColor a, KzColor b) {
  // The distance before the line's begin, so an upcoming line nears a as its begin approaches.
  return Fade(int64_t{line.begin} - position, a, b);
}

KzColor CLyricShowObj::FadeOut(const LyricsLine& line, int32_t position, KzColor a, KzColor b) {
  // The distance after the line's end, so a finished line drifts from a to b over the following
  // second.
  return Fade(int64_t{position} - line.end, a, b);
}

}  // namespace cz
