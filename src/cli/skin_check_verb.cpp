// cadenzo-cli skin check DIR: loads a skin without a display and prints what it holds (windows,
// controls with their command ids and places at two sizes) and every problem found: bitmaps that
// are missing or not pictures, unknown elements and properties, formulas that fail, unknown
// command ids. Exit 1 when the skin can't be used (no readable "cadenzo.xml", or no main window).
#include <cstdio>
#include <span>

#include "cli/verbs.h"
#include "platform/files.h"
#include "base/text.h"
#include "display/lyric_show_factory.h"
#include "skin/picture_probe.h"
#include "skin/skin.h"
#include "skin/skin_folders.h"

namespace cz::cli {
namespace {

// What the player windows themselves handle beyond the skin engine: their controls (the playlist
// and the lyrics display styles) and window properties (the display's colours, the volume switch).
constexpr std::u16string_view kPlayerControls[] = {u"ListCtrl"};
constexpr std::u16string_view kPlayerProperties[] = {u"BackgroundColor", u"FontColorHigh", u"FontColorLow",
                                                     u"EditRowColor", u"EnableVolumeSwitch"};

bool Known(std::span<const std::u16string_view> names, std::u16string_view name) {
  for (auto n : names)
    if (EqualsNoCase(n, name)) return true;
  return false;
}

// A player window's own control: placed by the skin, drawn by the program.
class PlayerControl : public CUIObject {
 public:
  explicit PlayerControl(std::u16string_view name) : name_(name) {}
  std::u16string_view GetClassName() const override { return name_; }
  bool SetProperty(std::u16string_view name, std::u16string_view value) override {
    CUIObject::SetProperty(name, value);
    return true;  // its own properties are the window's to judge
  }
  void Draw(IKzGraphicsBase&) override {}

 private:
  std::u16string name_;
};

class CheckedWindow : public CSkin {
 public:
  using CSkin::CSkin;
  bool SetProperty(std::u16string_view name, std::u16string_view value) override {
    return Known(kPlayerProperties, name) || CSkin::SetProperty(name, value);
  }
  std::unique_ptr<CUIObject> CreateControl(std::u16string_view className) override {
    if (!Known(kPlayerControls, className) && !Known(LyricShowClassNames(), className))
      return CSkin::CreateControl(className);
    auto c = std::make_unique<PlayerControl>(className);
    c->SetOwner(this);
    return c;
  }
};

constexpr char16_t kMainWindow[] = u"Cadenzo";
constexpr char16_t kPlaylistWindow[] = u"playlist";

std::string RectText(const KzRect& r) {
  return U8(IntToText(r.left)) + "," + U8(IntToText(r.top)) + " " + U8(IntToText(r.Width())) + "x" +
         U8(IntToText(r.Height()));
}

int RunSkinCheck(const CliArgs& args) {
  args.CheckAllUsed({});
  std::u16string dir = PathFromNative(args.Expect(1)[0]);
  if (FileExists(dir)) dir = FolderOf(dir);
  if (!dir.empty() && dir.back() != u'/') dir += u'/';
  const std::u16string file = dir + kSkinFileName;

  SkinDescription skin;
  const Result parsed = LoadSkinDescription(file, skin);
  if (parsed != kOk)
    return Fail(U8(file) + (parsed == kParseXmlFailed ? ": missing, unreadable or not XML; the skin can't be used."
                                                      : ": the root element is not <skin>; the skin can't be used."));

  PictureProbeDecoder decoder;
  CSkinResMgr resources(decoder);
  const std::vector<std::u16string> roots = SkinRoots();
  SelectSkin(resources, {FileNameOf(dir.substr(0, dir.size() - 1)), dir, file}, roots);

  std::vector<SkinProblem> problems;
  for (const auto& p : skin.problems) problems.push_back({p});
  std::printf("skin %s\n", U8(dir).c_str());
  std::printf("%zu window(s), %zu template group(s), %zu dynamic control template(s)\n", skin.windows.size(),
              skin.groups.size(), skin.dynControls.size());
  for (const auto& w : skin.windows) {
    if (w.name.empty()) continue;
    if (skin.FindWindow(w.name) != &w) {
      problems.push_back({u"a second window named \"" + w.name + u"\" is never used"});
      continue;
    }
    CheckedWindow window(resources);
    window.SetIdTable(PlayerCommandIds());
    window.SetProblemSink(&problems);
    window.LoadDescription(skin, dir, file, w.name);
    const KzRect first = window.SkinRect();
    const int32_t w2 = std::max(window.Sizing().MinWidth(), 1), h2 = std::max(window.Sizing().MinHeight(), 1);
    std::vector<KzRect> atFirst;
    for (const auto& c : window.Controls()) atFirst.push_back(c->Rect());
    window.SetSkinSize(w2 == first.Width() && h2 == first.Height() ? w2 * 2 : w2, h2);
    const KzRect second = window.SkinRect();
    std::printf("\nwindow \"%s\": %zu control(s); places at %dx%d and at %dx%d\n", U8(w.name).c_str(),
                window.Controls().size(), first.Width(), first.Height(), second.Width(), second.Height());
    for (size_t i = 0; i < window.Controls().size(); ++i) {
      const CUIObject& c = *window.Controls()[i];
      std::string id = c.IdName().empty() ? "-" : U8(c.IdName()) + "=" + U8(IntToText(c.Id()));
      std::printf("  %-12s %-22s %-16s %s%s\n", U8(c.GetClassName()).c_str(), id.c_str(), RectText(atFirst[i]).c_str(),
                  RectText(c.Rect()).c_str(), c.LayoutOk() ? "" : "  (hidden: a formula fails)");
    }
  }
  const bool hasMain = skin.FindWindow(kMainWindow) != nullptr;
  if (!hasMain) problems.push_back({u"no window named \"Cadenzo\": the player's main window can't be built"});
  if (!skin.FindWindow(kPlaylistWindow)) problems.push_back({u"no window named \"playlist\""});

  std::printf("\n%zu problem(s)\n", problems.size());
  for (const auto& p : problems) std::printf("problem: %s\n", U8(p.what).c_str());
  if (!hasMain) return Fail(U8(file) + ": the skin can't be used.");
  return kExitOk;
}

const VerbRegistration kSkinCheck{{"skin check",
                                   "skin check DIR",
                                   "load a skin without a display and report what it holds and its problems",
                                   {},
                                   RunSkinCheck}};

}  // namespace
}  // namespace cz::cli
