// cadenzo-cli lyrics render: frames of a display style drawn into PNG pictures, with the default
// skin's colours, through the drawing module (opened here, so that no other verb loads Qt).
#include <cstdio>
#include <optional>

#include "base/text.h"
#include "cli/lyrics_cli.h"
#include "cli/verbs.h"
#include "display/lyric_show_factory.h"
#include "platform/files.h"
#include "window/picture_module.h"
#include "settings/settings_keys.h"
#include "skin/skin_description.h"
#include "skin/skin_folders.h"
#include "skin/static_text.h"

#if defined(__SANITIZE_ADDRESS__)
// fontconfig, which the drawing module's Qt loads, keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
#endif

namespace cz::cli {
namespace {

// Upper limits on each --size side, on --fps, and on the frames one sequence may draw.
constexpr int32_t kMaxSide = 4096;
constexpr int32_t kMaxFps = 1000;
constexpr int64_t kMaxFrames = 10000;

// The three colours and the font handed to the display style before it draws.
struct DisplayLook {
  KzColor high, low, back;
  FontDesc font;
};

// "#RRGGBB" or "RRGGBB" as a colour; an unreadable value keeps what was there.
void ReadSkinColour(std::u16string_view value, KzColor& colour) {
  // Only the hex digits after an optional '#' are checked; any other character leaves the colour
  // as it was.
  const std::u16string_view digits = value.starts_with(u'#') ? value.substr(1) : value;
  if (digits.empty() || digits.find_first_not_of(u"0123456789abcdefABCDEF") != std::u16string_view::npos) return;
  colour = HexColorValue(value);
}

// The colours of the default skin's main window; the font and what the skin leaves out as the
// "Display" settings' defaults.
DisplayLook DefaultSkinLook() {
  // Everything starts from the settings' defaults, so a missing or unreadable skin still yields a
  // full look.
  DisplayLook look{KzColor(keys::kFontClrCurHigh.intDefault),
                   KzColor(keys::kFontClrCurLow.intDefault),
                   KzColor(keys::kBackGroundClr.intDefault),
                   {}};
  look.font.faceName = keys::kLyricFontEngFaceName.stringDefault;
  look.font.height = keys::kLyricFontEngHeight.intDefault;
  look.font.weight = keys::kLyricFontEngWeight.intDefault;
  look.font.italic = uint8_t(keys::kLyricFontEngItalic.intDefault != 0);
  const std::optional<SkinLocation> skin = FindSkin(SkinRoots(), kDefaultSkinName);
  SkinDescription description;
  // A skin that isn't found, fails to load or has no "Cadenzo" window keeps the defaults; the font
  // never comes from the skin.
  if (!skin || LoadSkinDescription(skin->file, description) != kOk) return look;
  const SkinWindowDesc* window = description.FindWindow(u"Cadenzo");
  if (!window) return look;
  // Names match without regard to case; if one appears twice, the later one wins.
  for (const XMLAttribute& a : window->properties) {
    if (EqualsNoCase(a.name, u"FontColorHigh")) ReadSkinColour(a.value, look.high);
    else if (EqualsNoCase(a.name, u"FontColorLow")) ReadSkinColour(a.value, look.low);
    else if (EqualsNoCase(a.name, u"BackgroundColor")) ReadSkinColour(a.value, look.back);
  }
  return look;
}

std::string NamesText(const std::vector<std::u16string_view>& names) {
  std::string text;
  for (std::u16string_view n : names) text += (text.empty() ? "" : ", ") + Utf16ToUtf8(n);
  return text;
}

// The class name given whole, or without "LyricShow", or a beginning of either that only one
// style has; all without regard to case.
std::u16string_view StyleName(const std::string& given) {
  const std::u16string want = Utf8ToUtf16(given);
  constexpr std::u16string_view kPrefix = u"LyricShow";
  // For a class "LyricShowX", "LyricShowX", "X" and "x" match exactly, and any beginning of either
  // is a candidate.
  std::vector<std::u16string_view> all(LyricShowClassNames().begin(), LyricShowClassNames().end()), matches;
  for (std::u16string_view name : all) {
    const std::u16string_view shortName = name.substr(StartsWithNoCase(name, kPrefix) ? kPrefix.size() : 0);
    // An exact match returns at once, even when the text also begins another style's name.
    if (EqualsNoCase(name, want) || EqualsNoCase(shortName, want)) return name;
    // An empty name collects no prefix matches, so it can't match every style.
    if (!want.empty() && (StartsWithNoCase(name, want) || StartsWithNoCase(shortName, want))) matches.push_back(name);
  }
  if (matches.size() == 1) return matches[0];
  if (matches.empty()) throw UsageError{"unknown style " + given + "; the styles are " + NamesText(all)};
  throw UsageError{"style " + given + " could be " + NamesText(matches) + "; say which"};
}

void ParseSize(const std::string& text, int32_t& w, int32_t& h) {
  const size_t x = text.find_first_of("xX");
  const auto side = [&](const std::string& part) {
    // Starting at -1 means a part that fails to parse, whose error is swallowed, reaches the range
    // check and gets the --size message.
    int64_t v = -1;
    try {
      v = ParseInteger(part, "--size");
    } catch (const UsageError&) {}
    if (v < 1 || v > kMaxSide)
      throw UsageError{"--size wants WxH, each 1 to " + std::to_string(kMaxSide) + " pixels: " + text};
    return int32_t(v);
  };
  // Without an 'x' this throws; otherwise x + 1 would wrap to 0 and the height would be read from
  // the whole text.
  if (x == std::string::npos) side("");
  // "640x480" gives width 640 and height 480.
  w = side(text.substr(0, x)), h = side(text.substr(x + 1));
}

int32_t ParseTime(const std::string& option, const std::string& text) {
  const int32_t ms = ParseInt32(text, option);
  if (ms < 0) throw UsageError{option + " can't be negative: " + text};
  return ms;
}

int RunRender(const CliArgs& args) {
  std::vector<std::string> known = kLyricsLoadOptions;
  known.insert(known.end(), {"--style", "--at", "--from", "--to", "--fps", "--size", "--output"});
  args.CheckAllUsed(known);
  std::vector<std::string> words = args.Positional();
  const std::optional<std::string> out = TakeOutput(args, words);
  if (words.size() != 1) throw UsageError{"expected one LYRICS file"};
  if (!out || out->empty()) throw UsageError{"expected -o OUT.png (or -o DIR/ for --from/--to)"};
  const auto style = args.Option("--style");
  if (!style) throw UsageError{"expected --style NAME"};
  const std::u16string_view className = StyleName(*style);
  // The picture size when --size is not given.
  int32_t width = 400, height = 350;
  if (const auto size = args.Option("--size")) ParseSize(*size, width, height);

  // One frame (--at) or a sequence (--from, --to, --fps).
  std::vector<int32_t> times;
  const auto at = args.Option("--at"), from = args.Option("--from"), to = args.Option("--to"),
             fps = args.Option("--fps");
  // Any one of the three options makes a sequence, so a partial set ends in the last usage error
  // rather than in one frame.
  const bool sequence = from || to || fps;
  if (at && sequence) throw UsageError{"--at draws one frame; --from, --to and --fps a sequence: not both"};
  if (at) {
    times.push_back(ParseTime("--at", *at));
  } else if (from && to && fps) {
    const int64_t first = ParseTime("--from", *from), last = ParseTime("--to", *to);
    const int64_t rate = ParseInteger(*fps, "--fps");
    if (last < first) throw UsageError{"--to comes before --from: " + *to + " < " + *from};
    if (rate < 1 || rate > kMaxFps) throw UsageError{"--fps must be 1 to " + std::to_string(kMaxFps) + ": " + *fps};
    // From 0 to 1000 ms at 25 fps this is 1000 * 25 / 1000 + 1 = 26 frames; int64 keeps the
    // product from overflowing.
    const int64_t count = (last - first) * rate / 1000 + 1;
    if (count > kMaxFrames)
      throw UsageError{"that is " + std::to_string(count) + " frames; at most " + std::to_string(kMaxFrames) +
                       " are drawn at once"};
    // Each time is counted from first, so truncation doesn't build up: at 30 fps frames fall at 0,
    // 33, 66, 100 ms.
    for (int64_t i = 0; i < count; ++i) times.push_back(int32_t(first + i * 1000 / rate));
  } else {
    throw UsageError{"expected --at MS, or --from MS --to MS --fps N"};
  }

  CKzData doc;
  if (const Result r = OpenLyricsFile(doc, args, words[0]); r != kOk)
    return Fail(words[0] + ": " + Utf16ToUtf8(ResultText(r)));
  const std::u16string target = PathFromNative(*out);
  // Only a sequence writes into a folder; one frame goes to the path as given.
  if (sequence && !FolderExists(target) && !CreateFolders(target)) return Fail("can't make the folder " + *out);

  std::string why;
  // The drawing module is loaded only here; why receives the reason when it can't be.
  IPictureModule* module = PictureModule(&why);
  if (!module) return Fail("lyrics render needs the drawing module: " + why);
  std::unique_ptr<IPicture> picture = module->CreatePicture(width, height);
  if (!picture) return Fail("no memory for a picture of " + std::to_string(width) + "x" + std::to_string(height));

  std::unique_ptr<CLyricShowObj> show = CreateLyricShow(className);
  const DisplayLook look = DefaultSkinLook();
  show->SetColours(look.high, look.low, look.back);
  show->SetFont(look.font);
  show->SetRect({0, 0, width, height});
  show->OnSize(width, height);
  // Colours, font and size are set and the first frame's time is given before the show gets the
  // document and is told the lyrics changed.
  doc.SetPlayPosition(times.front());
  show->SetDocument(&doc);
  show->OnLyricsChanged();

  // Frame numbers are zero-padded to at least five digits, e.g. frame-00007.png, so the names sort
  // in frame order.
  const int digits = std::max<int>(5, int(std::to_string(times.size() - 1).size()));
  std::string png;
  for (size_t i = 0; i < times.size(); ++i) {
    doc.SetPlayPosition(times[i]);
    // The one picture is drawn over for every frame, and the png buffer is reused.
    show->Draw(picture->Graphics());
    if (!picture->EncodePng(png)) return Fail("the picture could not be encoded as PNG");
    std::u16string path = target;
    if (sequence) {
      char name[32];
      std::snprintf(name, sizeof name, "frame-%0*zu.png", digits, i);
      // A slash is added only when the folder path doesn't end in one.
      if (path.back() != u'/') path += u'/';
      path += Utf8ToUtf16(name);
    }
    // A failed write stops the run; frames already written stay.
    if (const Result r = ReplaceFile(path, png); r != kOk) return Fail(ResultText(r));
  }
  // A single frame prints nothing on success.
  if (sequence) std::printf("%zu frames, %d to %d ms: %s\n", times.size(), times.front(), times.back(), out->c_str());
  return kExitOk;
}

const VerbRegistration kRender{
    {"lyrics render",
     "lyrics render LYRICS --style NAME (--at MS | --from MS --to MS --fps N) [--size WxH] -o OUT.png|DIR/ "
     "[--song-length MS] [--encoding NAME]",
     "draw a display style at a play position (or a sequence of frames into DIR) as PNG",
     {},
     RunRender}};

}  // namespace
}  // namespace cz::cli
