// The default skin and its variants as rendered into the resources: every bitmap the skin file
// names is there at both scales and holds the pieces the file cuts from it, every control fits its
// window at the design and the minimum size without covering another, and the region and cursor
// files read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "platform/app_paths.h"
#include "platform/files.h"
#include "base/text.h"
#include "window/cursor_file.h"
#include "window/region_file.h"
#include "skin/formula.h"
#include "test_support.h"
#include "xml/simple_xml.h"

namespace cz {
namespace {

std::u16string SkinsRoot() { return ResourceDir() + u"skins/"; }

std::vector<std::u16string> DefaultSkins() { return {u"base", u"base-light"}; }

struct Size {
  int32_t w = 0, h = 0;
};

// The pixel size in a PNG's header; 0x0 when the file is missing or no PNG.
Size PngSize(const std::u16string& path) {
  std::string bytes;
  // In the PNG layout, bytes 1 to 3 of the signature spell PNG, and the IHDR chunk puts the
  // big-endian width at offset 16 and the height at 20. Fewer than 24 bytes cannot hold both, so
  // such a file reads as 0x0.
  if (ReadWholeFile(path, bytes, 1 << 24) != kOk || bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {};
  // Assembles four bytes most significant first. Each byte is cast through uint8_t so that one
  // above 127 in the char string does not sign-extend into the higher bits.
  auto be32 = [&](size_t at) {
    return int32_t(uint8_t(bytes[at]) << 24 | uint8_t(bytes[at + 1]) << 16 | uint8_t(bytes[at + 2]) << 8 |
                   uint8_t(bytes[at + 3]));
  };
  return {be32(16), be32(20)};
}

std::string Attr(const XMLNode& n, const char* name) { return U8(n.GetAttribute(U16(name))); }
// atoi gives 0 for a missing attribute or for text that is not a number, so an absent measure
// counts as 0 in the checks below.
int Int(const XMLNode& n, const char* name) { return std::atoi(Attr(n, name).c_str()); }

std::vector<int> Numbers(const std::string& text) {
  std::vector<int> out;
  int a, b, c, d;
  // Only a full four-number list counts: "0,0,20,20" gives {0, 0, 20, 20}, while "0,0,20" or an
  // empty attribute gives an empty vector, which callers take as no rectangle.
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &a, &b, &c, &d) == 4) out = {a, b, c, d};
  return out;
}

// Keeps only element children, as pointers into the tree, so the loaded document must outlive
// them.
std::vector<const XMLNode*> Elements(const XMLNode& n) {
  std::vector<const XMLNode*> out;
  for (const auto& c : n.children())
    if (c->IsElement()) out.push_back(c.get());
  return out;
}

std::unique_ptr<CSimpleXML> LoadSkinFile(const std::u16string& skin) {
  auto xml = std::make_unique<CSimpleXML>();
  // A failed load becomes a test failure, but the object is still returned, so callers check
  // Root() before using it.
  EXPECT_TRUE(xml->LoadFile(SkinsRoot() + skin + u"/cadenzo.xml")) << U8(skin);
  return xml;
}

// Every control element of the file: the windows' children, the dynamic templates and the
// template groups' children.
std::vector<const XMLNode*> AllControls(const XMLNode& root) {
  std::vector<const XMLNode*> out;
  for (const XMLNode* section : Elements(root)) {
    // Section names are compared after FoldCase, so SkinWnd and skinwnd match alike. In controldef
    // the controls sit one level deeper, as children of its groups.
    const std::string name = U8(FoldCase(section->name()));
    if (name == "skinwnd" || name == "dyncontrols") {
      for (const XMLNode* c : Elements(*section)) out.push_back(c);
    } else if (name == "controldef") {
      for (const XMLNode* group : Elements(*section))
        for (const XMLNode* c : Elements(*group)) out.push_back(c);
    }
  }
  return out;
}

TEST(DefaultSkin, EveryBitmapIsRenderedAtBothScalesAndHoldsThePiecesCutFromIt) {
  const char* kImages[] = {"image",      "imageSel",      "imageFocus",      "imageDisable",
                           "imageCheck", "imageCheckSel", "imageCheckFocus", "DivideImage"};
  for (const std::u16string& skin : DefaultSkins()) {
    const auto xml = LoadSkinFile(skin);
    ASSERT_NE(xml->Root(), nullptr);
    for (const XMLNode* c : AllControls(*xml->Root())) {
      const std::string where = U8(skin) + " " + U8(c->name()) + " " + Attr(*c, "id");
      for (const char* attribute : kImages) {
        const std::string file = Attr(*c, attribute);
        if (file.empty()) continue;
        const std::u16string path = SkinsRoot() + skin + u"/" + U16(file);
        const Size one = PngSize(path);
        ASSERT_GT(one.w, 0) << where << ": " << file << " is not rendered";
        // The 2x file is the same path with .png replaced by @2x.png, and it must be exactly twice
        // as wide and tall. A missing one reads as 0x0 and fails here.
        const Size two = PngSize(path.substr(0, path.size() - 4) + u"@2x.png");
        EXPECT_EQ(two.w, 2 * one.w) << where << ": " << file;
        EXPECT_EQ(two.h, 2 * one.h) << where << ": " << file;
        // A cut rectangle, when given, sits in the attribute's name plus Rect as
        // left,top,width,height, and it must lie within the 1x bitmap.
        const std::vector<int> r = Numbers(Attr(*c, (std::string(attribute) + "Rect").c_str()));
        if (!r.empty()) {
          EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[0] + r[2] <= one.w && r[1] + r[3] <= one.h)
              << where << ": " << attribute << "Rect lies outside " << file;
        }

        // The pieces the classes cut by their own numbers.
        const std::string kind = U8(FoldCase(c->name()));
        if (kind == "seekctrl") {
          const int e = Int(*c, "EndWidth"), h = Int(*c, "SeekCtrlHeight");
          // Across its width the seek bitmap holds two ends, the left track, the thumb and the
          // right track, with three rows of SeekCtrlHeight down its height. Ends of 4, tracks of
          // 10 and a thumb of 8 make it 36 wide.
          EXPECT_EQ(2 * e + Int(*c, "TrackWidthLeft") + Int(*c, "ThumbWidth") + Int(*c, "TrackWidthRight"), one.w)
              << where;
          EXPECT_EQ(3 * h, one.h) << where;
          EXPECT_EQ(Attr(*c, "height"), std::to_string(h)) << where;
        } else if (kind == "vscrollbar") {
          // The width is three columns of the scroll bar's width; the height is two push buttons,
          // the thumb and the track stacked.
          EXPECT_EQ(3 * Int(*c, "ScrollBarWidth"), one.w) << where;
          EXPECT_EQ(2 * Int(*c, "PushBtHeight") + Int(*c, "ThumbHeight") + Int(*c, "TrackHeight"), one.h) << where;
        } else if (kind == "captionimage") {
          const std::vector<int> cut = Numbers(Attr(*c, "CutPos"));
          ASSERT_EQ(cut.size(), 4u) << where;
          // The four cut positions must rise strictly and stay inside the bitmap, the first above
          // 0 and the last below its width.
          EXPECT_TRUE(0 < cut[0] && cut[0] < cut[1] && cut[1] < cut[2] && cut[2] < cut[3] && cut[3] < one.w) << where;
        } else if (kind == "xscaleimage") {
          EXPECT_TRUE(0 < Int(*c, "imageScaleXStart") && Int(*c, "imageScaleXStart") < Int(*c, "imageScaleXEnd") &&
                      Int(*c, "imageScaleXEnd") < one.w)
              << where;
        } else if (kind == "yscaleimage") {
          EXPECT_TRUE(0 < Int(*c, "imageScaleYStart") && Int(*c, "imageScaleYStart") < Int(*c, "imageScaleYEnd") &&
                      Int(*c, "imageScaleYEnd") < one.h)
              << where;
        } else if (kind == "toolbar") {
          const int units = Int(*c, "units_x");
          EXPECT_LE(Int(*c, "blank_x") + Int(*c, "blank_cx"), one.w) << where;
          EXPECT_EQ(Attr(*c, "height"), std::to_string(one.h)) << where;
          for (const XMLNode* b : Elements(*c)) {
            if (EqualsNoCase(b->name(), u"button")) {
              // Toolbar buttons are placed in units of units_x pixels: a button at left 3 with
              // width 2 and units_x 16 must end by pixel 80 of the bitmap.
              EXPECT_LE((Int(*b, "left") + Int(*b, "width")) * units, one.w) << where << " " << Attr(*b, "id");
            }
          }
        }
      }
    }
  }
}

struct Rect {
  int32_t l, t, r, b;
};

// Controls that take input or show text must not cover one another; backgrounds and frames may lie
// under them. The volume slider shares its place with the volume buttons: one of the two is shown.
TEST(DefaultSkin, ControlsFitTheirWindowAtDesignAndMinimumSizeWithoutCoveringOneAnother) {
  // Lower-case element names that may lie under other controls. They are checked against the
  // window but never placed, so nothing is compared with them.
  const std::set<std::string> kBackground = {"image", "captionimage", "xscaleimage", "yscaleimage", "focusimage"};
  // Pairs are matched as (earlier control's id, later control's id) in file order, so ID_VOLUME
  // must come before the volume buttons for the exception to apply.
  const std::set<std::pair<std::string, std::string>> kShareTheirPlace = {{"ID_VOLUME", "ID_VOL_DEC"},
                                                                          {"ID_VOLUME", "ID_VOL_INC"}};
  for (const std::u16string& skin : DefaultSkins()) {
    const auto xml = LoadSkinFile(skin);
    ASSERT_NE(xml->Root(), nullptr);
    int windows = 0;
    for (const XMLNode* wnd : Elements(*xml->Root())) {
      if (!EqualsNoCase(wnd->name(), u"skinwnd")) continue;
      ++windows;
      const Size design{Int(*wnd, "regionScaleWidthOrg"), Int(*wnd, "regionScaleHeightOrg")};
      const Size minimum{Int(*wnd, "wndsizeXmin"), Int(*wnd, "wndsizeYmin")};
      ASSERT_TRUE(minimum.w > 0 && minimum.w <= design.w && minimum.h > 0 && minimum.h <= design.h)
          << Attr(*wnd, "name");
      // Each control is placed at the design size, at the minimum and at twice the design size,
      // with every formula evaluated for that window size.
      for (const Size size : {design, minimum, Size{design.w * 2, design.h * 2}}) {
        std::vector<std::pair<const XMLNode*, Rect>> placed;
        for (const XMLNode* c : Elements(*wnd)) {
          const std::string where = U8(skin) + "/" + Attr(*wnd, "name") + " " + U8(c->name()) + " " + Attr(*c, "id") +
                                    " at " + std::to_string(size.w) + "x" + std::to_string(size.h);
          int32_t v[4] = {};
          const char* names[] = {"left", "top", "width", "height"};
          for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(CFormula(c->GetAttribute(U16(names[i]))).Evaluate(size.w, size.h, v[i]))
                << where << " " << names[i];
          const Rect r{v[0], v[1], v[0] + v[2], v[1] + v[3]};
          EXPECT_TRUE(r.l >= 0 && r.t >= 0 && r.r <= size.w && r.b <= size.h && v[2] > 0 && v[3] > 0) << where;
          if (kBackground.count(U8(FoldCase(c->name())))) continue;
          for (const auto& [other, o] : placed) {
            // Edges are compared strictly, so controls that only touch do not overlap: one ending
            // at x 20 beside another starting at 20 gives 20 < 20, false.
            const bool overlap = r.l < o.r && o.l < r.r && r.t < o.b && o.t < r.b;
            const auto pair = std::make_pair(Attr(*other, "id"), Attr(*c, "id"));
            EXPECT_TRUE(!overlap || kShareTheirPlace.count(pair))
                << where << " covers " << U8(other->name()) << " " << pair.first;
          }
          placed.emplace_back(c, r);
        }
      }
    }
    EXPECT_EQ(windows, 2) << U8(skin);
  }
}

TEST(DefaultSkin, RegionAndCursorFilesRead) {
  for (const std::u16string& skin : DefaultSkins()) {
    const auto xml = LoadSkinFile(skin);
    ASSERT_NE(xml->Root(), nullptr);
    for (const XMLNode* wnd : Elements(*xml->Root())) {
      if (!EqualsNoCase(wnd->name(), u"skinwnd")) continue;
      const std::string where = U8(skin) + "/" + Attr(*wnd, "name");
      RegionData region;
      // The region file is named by the window's region attribute relative to its skin folder, and
      // its bound must be exactly the design size.
      ASSERT_TRUE(LoadRegionFile(SkinsRoot() + skin + u"/" + U16(Attr(*wnd, "region")), region)) << where;
      const int w = Int(*wnd, "regionScaleWidthOrg"), h = Int(*wnd, "regionScaleHeightOrg");
      EXPECT_EQ(region.bound, (KzRect{0, 0, w, h})) << where;
      // The corners lie outside the stretch band, so they keep their shape at any size.
      const int x1 = Int(*wnd, "regionScaleX1"), x2 = Int(*wnd, "regionScaleX2");
      const int y1 = Int(*wnd, "regionScaleY1"), y2 = Int(*wnd, "regionScaleY2");
      for (const KzRect& r : region.rects) {
        // Every row must start at or before x1 and end after x2, spanning the horizontal band. No
        // row's top or bottom may lie above y1 and up to y2.
        EXPECT_TRUE(r.left <= x1 && r.right > x2) << where << ": a row that does not reach both ends";
        EXPECT_TRUE((r.top <= y1 || r.top > y2) && (r.bottom <= y1 || r.bottom > y2)) << where;
      }

      CursorImage cursor;
      ASSERT_TRUE(LoadCursorFile(SkinsRoot() + skin + u"/" + U16(Attr(*wnd, "Cursor")), cursor)) << where;
      // Every window's cursor must be 32 by 32, with the hot spot at 3,2, and must carry PNG data.
      EXPECT_EQ(cursor.width, 32);
      EXPECT_EQ(cursor.height, 32);
      EXPECT_EQ(cursor.hotX, 3);
      EXPECT_EQ(cursor.hotY, 2);
      EXPECT_FALSE(cursor.png.empty());
    }
  }
}

TEST(DefaultSkin, TheLightVariantHasItsOwnColours) {
  const auto dark = LoadSkinFile(u"base"), light = LoadSkinFile(u"base-light");
  ASSERT_TRUE(dark->Root() && light->Root());
  // The first skinwnd of each file is compared. The four colour attributes must differ, both must
  // name the same region file, and the two bg.png files must differ byte for byte.
  const XMLNode* darkMain = dark->Root()->FindChild(u"skinwnd");
  const XMLNode* lightMain = light->Root()->FindChild(u"skinwnd");
  ASSERT_TRUE(darkMain && lightMain);
  for (const char* colour : {"bkcolor", "BackgroundColor", "FontColorHigh", "FontColorLow"})
    EXPECT_NE(Attr(*darkMain, colour), Attr(*lightMain, colour)) << colour;
  EXPECT_EQ(Attr(*darkMain, "region"), Attr(*lightMain, "region"));
  EXPECT_NE(test::ReadFileBytes(U8(SkinsRoot()) + "base/bg.png"),
            test::ReadFileBytes(U8(SkinsRoot()) + "base-light/bg.png"));
}

}  // namespace
}  // namespace cz
