// CLyricShowObj: the skin control that draws the lyrics document in one display style. The base
// holds what every style shares: the document, the font and colours of section "Display", the
// karaoke drawing of the current line, the fades, horizontal placement, wrapping, the offset keys
// and the background. A style describes each refresh as a frame (what is drawn where, in which
// colour); the base compares it with the last frame drawn and repaints only the rows that differ.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lyrics/kz_data.h"
#include "skin/skin_image.h"
#include "skin/ui_object.h"

namespace cz {

class CProfile;
struct SettingKey;

// Ids of OnSettingChanged: which setting of section "Display" (or the background image) changed.
enum DisplaySettingId : int {
  kSettingRowPitch = 6,
  kSettingHighColour = 7,
  kSettingLowColour = 8,
  kSettingFont = 9,
  kSettingFontToo = 10,
  kSettingBackColour = 11,
  kSettingEditRowColour = 12,
  kSettingAlignment = 13,
  kSettingDisplayOption = 14,
  kSettingBackgroundImage = 16,
};

enum DisplayOption : int32_t { kDisplayPlain = 0, kDisplayKaraoke = 1, kDisplayFadeLow = 2, kDisplayFadeBack = 3 };
enum DisplayAlignment : int32_t { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

// One thing a frame draws. Rows span the drawing area's width; their bounds decide what a partial
// repaint covers.
struct FrameItem {
  enum Kind : uint8_t {
    kLine,     // a whole line in one colour
    kCurrent,  // a line through DrawCurrentLine (karaoke when the mode asks for it)
    kText,     // a piece of text in one colour (time tags of the editing style)
    kBar,      // a filled rectangle (the selected row)
  };
  Kind kind = kLine;
  const LyricsLine* line = nullptr;
  int32_t x = 0, y = 0;
  KzColor colour = 0;
  KzRect bounds;  // what the item may touch
  // kCurrent in karaoke mode: the first fragment not yet sung and the sung width inside it.
  int32_t sungFragment = -1, sungWidth = -1;
  std::u16string text;  // kText
  bool operator==(const FrameItem&) const = default;
};
using Frame = std::vector<FrameItem>;

class CLyricShowObj : public CUIObject {
 public:
  // Reads the settings of section "Display" and the background image settings from AppSettings().
  CLyricShowObj();
  ~CLyricShowObj() override;
  // Another window's settings from here on (not owned), read again at once.
  void UseSettings(CProfile& settings);

  // The document to draw (not owned); none draws only the background.
  void SetDocument(CKzData* document);
  CKzData* Document() const { return doc_; }

  // ---- CUIObject ----
  void OnAttached() override;
  // Up and Down move the lyrics 500 ms (the document's offset, saved with it).
  void OnKeyDown(uint32_t key, uint32_t flags) override;
  // The whole control, whatever was drawn before.
  void Draw(IKzGraphicsBase& g) override;
  void OnSize(int32_t width, int32_t height) override;
  static constexpr ControlKind kKind{"LyricShow"};
  void* AsKind(const ControlKind& kind) override { return &kind == &kKind ? this : CUIObject::AsKind(kind); }

  // A message shown in place of lyrics (CKzData::ShowMessage), broken into rows of the drawing
  // width in the display font at the next paint; only logged while lyrics are loaded.
  void ShowMessage(std::u16string_view text);

  // ---- The display's own operations ----
  // Paints into g; with dirty, only what changed since the last paint, reported there (empty when
  // nothing changed); without, the whole control.
  virtual void DrawLyrics(IKzGraphicsBase& g, KzRect* dirty);
  // Draws what changed into the window's back buffer and has that rectangle shown; the window's
  // refresh timer calls it after moving the document's position.
  virtual void Refresh();
  // Re-reads one setting (DisplaySettingId) and repaints; other ids are ignored. Always true.
  virtual bool OnSettingChanged(int id);
  // After the document was loaded or changed.
  virtual void OnLyricsChanged();
  // The text editing style hands its text back; nothing here.
  virtual void FinishEditing() {}
  virtual void ResetLayout() { ResetWidths(); }
  // Forgets the measured widths (after a font change).
  virtual void ResetWidths();

  // Colours and font for this display alone, without writing the settings (a skin's own colours,
  // the preview verb); the next OnSettingChanged of the same setting reads the settings again.
  void SetColours(KzColor high, KzColor low, KzColor back);
  void SetFont(const FontDesc& font);

  // Whether the position must reach the display every 10 ms (karaoke progress, scrolling) rather
  // than at the display option's own pace.
  virtual bool NeedsFineTiming() const { return KaraokeMode(); }

  // ---- State, for the window and for tests ----
  int32_t DisplayOptionValue() const { return displayOption_; }
  int32_t AlignmentValue() const { return alignment_; }
  int32_t RowHeight() const { return rowHeight_; }
  int32_t RowPitchValue() const { return rowPitch_; }
  int32_t Pitch() const { return rowPitch_ + rowHeight_; }
  KzColor HighColour() const { return highColour_; }
  KzColor LowColour() const { return lowColour_; }
  KzColor BackColour() const { return backColour_; }
  bool HasBackgroundImage() const { return bkImage_.Bitmap() != nullptr; }
  const CFontCollection& Fonts() const { return fonts_; }
  // The control's rectangle shrunk by the margins: everything is clipped to it.
  KzRect Area() const;

  // Colour of a coming line (brightening towards a in the last second before it begins) and of a
  // past line (darkening towards b in the first second after it ended); b outside that second.
  static KzColor FadeIn(const LyricsLine& line, int32_t position, KzColor a, KzColor b);
  static KzColor FadeOut(const LyricsLine& line, int32_t position, KzColor a, KzColor b);
  // Per channel (a × weight + b × (scale - weight)) / scale.
  static KzColor Blend(KzColor a, KzColor b, int32_t weight, int32_t scale);

 protected:
  // What this style draws at the document's position: the items in drawing order. Lines come from
  // Lines(); an empty frame is the background alone.
  virtual void ComposeFrame(IKzGraphicsBase& g, Frame& frame) = 0;
  // Whether the style wraps long lines into rows ("WrapLines").
  virtual bool AllowsWrapping() const { return true; }
  // Forgets what was drawn, so that the next paint covers the whole control.
  void ForgetLastDrawn() { lastFrame_.clear(), haveLastFrame_ = false; }

  // ---- Drawing helpers for the styles ----
  const CKzData::LineList& Lines() const;
  // The document's current line among Lines(), -1 when there is none (or no document).
  int CurrentLine();
  int32_t Position() const { return doc_ ? doc_->GetPosition() : 0; }
  bool WordTimed() const { return doc_ && doc_->WordTimed() == 2; }
  // The current line is drawn with karaoke progress (option 1 or a word-timed document).
  virtual bool KaraokeMode() const { return displayOption_ == kDisplayKaraoke || WordTimed(); }
  int32_t FragmentWidth(IKzGraphicsBase& g, const LyricsFragment& f) const;
  int32_t LineWidth(IKzGraphicsBase& g, const LyricsLine& line) const;
  // Where a line of this width starts for the alignment.
  int32_t LineX(int32_t width) const;
  // top + marginY + height / 2: where the current line of the row styles stands.
  int32_t Centre() const;
  // The top of the current line's row while it glides up through the centre by one pitch as it
  // is sung; a line whose begin equals its end stays where it was.
  int32_t GlidingRowTop(int index, const LyricsLine& line);
  // A row at y across the area, one pixel taller than the text (the karaoke clip's extra pixel).
  KzRect RowBounds(int32_t y) const;
  // Frame items: a whole line, the current line, a text, a bar. Rows span the area's width.
  FrameItem LineItem(const LyricsLine& line, int32_t x, int32_t y, KzColor colour) const;
  FrameItem CurrentItem(IKzGraphicsBase& g, const LyricsLine& line, int32_t x, int32_t y) const;
  FrameItem TextItem(std::u16string_view text, int32_t x, int32_t y, KzColor colour) const;
  FrameItem BarItem(const KzRect& rect, KzColor colour) const;
  // A line aligned in the area, as a whole line or as the current line.
  FrameItem AlignedLine(IKzGraphicsBase& g, const LyricsLine& line, int32_t y, KzColor colour) const;
  FrameItem AlignedCurrent(IKzGraphicsBase& g, const LyricsLine& line, int32_t y) const;

  // Fragments one after another from x in one colour.
  void DrawLine(IKzGraphicsBase& g, const LyricsLine& line, int32_t x, int32_t y, KzColor colour) const;
  // The karaoke drawing when the mode asks for it, else the whole line in highColour.
  void DrawCurrentLine(IKzGraphicsBase& g, const LyricsLine& line, int32_t x, int32_t y) const;
  // The background image, else backColour, over rect.
  void DrawBackground(IKzGraphicsBase& g, const KzRect& rect) const;

  // The selected row's bar colour of the text and editing styles ("EditRowBackGroundClr").
  KzColor EditRowColour() const { return editRowColour_; }
  // The height of the selected row's bar: the text height of "T" plus 1, pitch plus 1 unmeasured.
  int32_t BarHeight(IKzGraphicsBase& g) const;
  // The text and editing styles' scroll bar: a "VScrollBar" at the right edge, the control made
  // narrower by its width. Null without a window.
  IScrollBar* AttachScrollBar();
  IScrollBar* ScrollBar() const { return scrollBar_; }
  // Range 0 .. lines + rows on screen - 1, a page of rows on screen, at position.
  void SetScrollRange(int32_t lines, int32_t position);

  int32_t marginX_ = 5;
  int32_t marginY_ = 2;
  // The current line and its row top at the last paint (-1 after a reset).
  int lastLine_ = -1;
  int32_t lastPos_ = -1;

 private:
  KzColor SettingColour(const SettingKey& key);
  void ReadSettings();
  void ReadFont();
  void ReadDisplayOption();
  void ReadAlignment();
  void LoadBackgroundImage();
  // Font, row height and wrapping for this surface, before composing.
  void Prepare(IKzGraphicsBase& g);
  void PaintFrame(IKzGraphicsBase& g, const Frame& frame, const KzRect& region) const;
  void PaintItem(IKzGraphicsBase& g, const FrameItem& item) const;
  // The rectangle of everything that differs between the last frame and this one.
  KzRect Changed(const Frame& frame) const;

  CProfile* settings_;
  CKzData* doc_ = nullptr;
  CFontCollection fonts_;
  bool fontMeasured_ = false;
  int32_t rowHeight_ = 13;
  KzColor highColour_ = 0, lowColour_ = 0, backColour_ = 0, editRowColour_ = 0;
  CKzBrush backBrush_;
  int32_t displayOption_ = kDisplayFadeLow;
  int32_t alignment_ = kAlignCentre;
  int32_t rowPitch_ = 2;
  bool useBkImage_ = false;
  std::u16string bkImageFile_;
  CSkinImage bkImage_;
  bool wrapLines_ = true;
  bool wrapPending_ = true;
  std::vector<std::u16string> pendingMessages_;
  Frame lastFrame_, frame_;
  bool haveLastFrame_ = false;
  IScrollBar* scrollBar_ = nullptr;
};

}  // namespace cz
