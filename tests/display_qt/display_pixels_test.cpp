// The display styles drawn by Qt's painter on the offscreen platform, checked by their pixels: the
// karaoke split inside a word, the fades of coming and past lines, CJK lines in a CJK face and
// wrapped to the width, and a partial repaint that leaves exactly the pixels of a full one.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <map>

#include "display/lyric_show_factory.h"
#include "display_test_support.h"
#include "window/qt/qt_graphics.h"
#include "qt_test_app.h"

// fontconfig keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace cz {
namespace {

using test::FillDocument;

constexpr KzColor kHigh = KzRgb(240, 200, 0), kLow = KzRgb(0, 40, 200), kBack = KzRgb(0, 0, 0);

KzColor At(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return KzRgb(uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p)));
}

class DisplayPixels : public ::testing::Test {
 protected:
  DisplayPixels() {
    test::QtTestApp(true);
    test::SetDisplaySettings({});
  }
  // A style with the test's colours and a large bold face, w x h at the origin, drawing doc.
  std::unique_ptr<CLyricShowObj> Show(std::u16string_view style, int32_t w, int32_t h, int32_t fontHeight = 24) {
    auto show = CreateLyricShow(style);
    EXPECT_NE(show, nullptr);
    show->SetColours(kHigh, kLow, kBack);
    show->SetFont(FontDesc{u"DejaVu Sans", fontHeight, 700, 0, 0, kCharSetDefault});
    show->SetRect({0, 0, w, h});
    show->OnSize(w, h);
    show->SetDocument(&doc);
    show->OnLyricsChanged();
    return show;
  }
  // One full paint at play position ms.
  std::unique_ptr<QtMemGraphics> Paint(CLyricShowObj& show, int32_t ms, int32_t w, int32_t h) {
    auto g = QtMemGraphics::Create(w, h, 1.0);
    doc.SetPlayPosition(ms);
    show.Draw(*g);
    return g;
  }
  CKzData doc;
};

// Per column of rows top..bottom: 'h' when the column's ink leans to the high colour (red), 'l'
// when to the low colour (blue), '.' without ink.
std::string InkColumns(const QImage& image, int top, int bottom) {
  std::string columns(size_t(image.width()), '.');
  for (int x = 0; x < image.width(); ++x) {
    int high = 0, low = 0;
    for (int y = top; y < bottom; ++y) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) > 60 && qRed(p) > qBlue(p)) ++high;
      else if (qBlue(p) > 60 && qBlue(p) > qRed(p)) ++low;
    }
    if (high || low) columns[size_t(x)] = high >= low ? 'h' : 'l';
  }
  return columns;
}

// The rows that hold ink of a colour leaning to red or blue.
std::pair<int, int> InkRows(const QImage& image) {
  int top = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(0, 0, 0)) {
        if (top < 0) top = y;
        bottom = y + 1;
        break;
      }
  return {top, bottom};
}

TEST_F(DisplayPixels, KaraokeProgressSplitsTheSungWordAtItsShare) {
  // One word-timed line of three words; the middle one is sung from 2000 to 3000 ms.
  FillDocument(doc, {{{"AAA ", 1000, 2000}, {"WWWWWW ", 2000, 3000}, {"MMM", 3000, 4000}}}, true);
  auto show = Show(u"LyricShowVobSub", 400, 80);  // one row, the line alone
  const auto at = [&](int32_t ms) {
    auto g = Paint(*show, ms, 400, 80);
    const auto [top, bottom] = InkRows(g->Image());
    EXPECT_GT(bottom - top, 10) << ms;
    return InkColumns(g->Image(), top, bottom);
  };
  const std::string start = at(2000), half = at(2500), end = at(3000);
  // At the word's begin: the first word sung (high), the rest not (low); at its end the middle word
  // too. Each picture has one switch from high to low.
  for (const std::string* s : {&start, &half, &end}) {
    const size_t firstLow = s->find('l'), lastHigh = s->rfind('h');
    ASSERT_NE(firstLow, std::string::npos);
    ASSERT_NE(lastHigh, std::string::npos);
    EXPECT_LT(lastHigh, firstLow) << *s;
  }
  const int wordBegin = int(start.find('l'));   // the middle word's first ink column
  const int wordEnd = int(end.rfind('h')) + 1;  // after its last one
  const int split = int(half.find('l'));
  ASSERT_GT(wordEnd - wordBegin, 60);
  EXPECT_NEAR(double(split - wordBegin) / (wordEnd - wordBegin), 0.5, 0.08) << half;
  // The third word stays low throughout; the first stays high.
  EXPECT_EQ(end.substr(size_t(wordEnd)).find('h'), std::string::npos);
  EXPECT_EQ(start.substr(0, size_t(wordBegin)).find('l'), std::string::npos);
}

// The colour most pixels of the band of rows top..bottom have, background aside: the text colour
// where glyphs cover whole pixels.
KzColor TextColour(const QImage& image, int top, int bottom) {
  std::map<QRgb, int> count;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < image.width(); ++x)
      if (const QRgb p = image.pixel(x, y) & 0xFFFFFF; p != 0) ++count[p];
  QRgb best = 0;
  int most = 0;
  for (const auto& [p, n] : count)
    if (n > most) best = p, most = n;
  return KzRgb(uint8_t(qRed(best)), uint8_t(qGreen(best)), uint8_t(qBlue(best)));
}

// The text colour of each band of inked rows, top to bottom.
std::vector<KzColor> BandColours(const QImage& image) {
  std::vector<KzColor> bands;
  int top = -1;
  for (int y = 0; y <= image.height(); ++y) {
    bool ink = false;
    for (int x = 0; y < image.height() && x < image.width() && !ink; ++x) ink = (image.pixel(x, y) & 0xFFFFFF) != 0;
    if (ink && top < 0) top = y;
    if (!ink && top >= 0) bands.push_back(TextColour(image, top, y)), top = -1;
  }
  return bands;
}

TEST_F(DisplayPixels, ComingLinesBrightenAndPastLinesDarkenInTheirSecond) {
  // Line-timed lines (not word-timed), display option 2: fades towards the low colour.
  FillDocument(doc, {{{"one", 1000, 4000}}, {{"two", 4000, 7000}}, {{"three", 7000, 10000}}, {{"four", 10000, 13000}}});
  auto show = Show(u"LyricShowMultiRow", 300, 400);
  const KzColor half = KzRgb(120, 120, 100);  // halfway between the high and the low colour
  struct Case {
    int32_t ms;
    std::vector<KzColor> bands;
  };
  const Case cases[] = {
      {3500, {kHigh, half, kLow, kLow}},  // "two" begins in 500 ms
      {4500, {half, kHigh, kLow, kLow}},  // "one" ended 500 ms ago
      {5500, {kLow, kHigh, kLow, kLow}},  // past the second: plain low colour again
  };
  for (const Case& c : cases) {
    auto g = Paint(*show, c.ms, 300, 400);
    EXPECT_EQ(BandColours(g->Image()), c.bands) << c.ms;
  }
}

TEST_F(DisplayPixels, CjkLinesUseACjkFaceAndWrapToTheWidth) {
  const FontDesc desc{u"DejaVu Sans", 20, 400, 0, 0, kCharSetGb2312};
  const QFont font = FontFromDesc(desc);
  EXPECT_TRUE(QFontMetrics(font).inFontUcs4(U'歌')) << QFontInfo(font).family().toStdString();

  // Twenty CJK characters, no spaces, in a display 160 pixels wide: several rows, none wider than
  // the drawing area, nothing lost.
  const char* text = "我们一起唱这首歌直到天亮星星都在听我们的声音";
  FillDocument(doc, {{{text, 1000, 5000}}});
  auto show = Show(u"LyricShowMultiRow", 160, 300, 20);
  auto g = Paint(*show, 2000, 160, 300);
  const auto& rows = doc.GetDisplayLines();
  ASSERT_GT(rows.size(), 2u);
  std::u16string joined;
  for (const LyricsLine* row : rows) {
    joined += row->JoinedText();
    EXPECT_LE(g->GetTextExtent(row->JoinedText()).cx, 160 - 2 * 5) << U8(row->JoinedText());
  }
  EXPECT_EQ(U8(joined), text);
  // Each row is drawn: as many bands of ink as rows, and no ink in the margins.
  EXPECT_EQ(BandColours(g->Image()).size(), rows.size());
  for (int y = 0; y < 300; ++y)
    for (int x : {0, 1, 2, 3, 4, 155, 156, 157, 158, 159}) ASSERT_EQ(At(g->Image(), x, y), kBack) << x << "," << y;

  // Tofu would draw the same box for every character: two characters differ in their pixels.
  auto a = QtMemGraphics::Create(40, 40, 1.0), b = QtMemGraphics::Create(40, 40, 1.0);
  CFontCollection fonts;
  fonts.SetFontDesc(FontDesc{u"DejaVu Sans", 24, 400, 0, 0, kCharSetDefault});
  a->SetFontCollection(&fonts), b->SetFontCollection(&fonts);
  a->TextOut(4, 4, u"歌"), b->TextOut(4, 4, u"星");
  EXPECT_NE(a->Image(), b->Image());
}

// Each tick painted the way the window's timer paints (only what changed, over the last picture)
// gives exactly the picture of a full paint of that tick, for every style, with karaoke, both fades
// and a wrapped line.
TEST_F(DisplayPixels, APartialRepaintLeavesThePixelsOfAFullOne) {
  struct Case {
    const char* what;
    int32_t option;
    bool wordTimed;
  };
  const Case cases[] = {
      {"word-timed", 0, true}, {"fade to low", 2, false}, {"fade to back", 3, false}, {"karaoke", 1, false}};
  for (const Case& c : cases) {
    test::SetDisplaySettings({{&keys::kLyricsDisplayOpt, c.option}});
    FillDocument(doc,
                 {{{"Hear ", 0, 400}, {"the ", 400, 800}, {"notes ", 800, 1200}, {"begin", 1200, 2000}},
                  {{"Every ", 3200, 4000}, {"word ", 4000, 4800}, {"comes right on time", 4800, 6400}},
                  {{"a line long enough to be wrapped into two rows or more", 6400, 6400}},
                  {{"Lines that light up as they go", 6400, 9600}},
                  {{"Follow along", 9600, 9700}},
                  {{"Press the brackets, shift the time", 12800, 16000}}},
                 c.wordTimed);
    for (std::u16string_view style : LyricShowClassNames()) {
      const int32_t w = 300, h = 200;
      auto partial = Show(style, w, h), full = Show(style, w, h);
      auto shown = QtMemGraphics::Create(w, h, 1.0);
      doc.SetPlayPosition(-300);
      partial->Draw(*shown);
      int changed = 0;
      for (int32_t ms = -300; ms < 17000; ms += 70) {
        doc.SetPlayPosition(ms);
        KzRect dirty;
        partial->DrawLyrics(*shown, &dirty);
        changed += !dirty.IsEmpty();
        auto whole = QtMemGraphics::Create(w, h, 1.0);
        full->Draw(*whole);
        if (shown->Image() != whole->Image()) {
          ADD_FAILURE() << c.what << " " << U8(style) << " at " << ms << " ms: dirty " << dirty.left << "," << dirty.top
                        << "-" << dirty.right << "," << dirty.bottom;
          break;
        }
      }
      if (style != u"LyricShowTxt") EXPECT_GT(changed, 5) << c.what << " " << U8(style);
    }
  }
}

}  // namespace
}  // namespace cz
