/*
 * The main lyrics window: a skinned window hosting one lyrics display inside a work area. It turns
 * menu and button commands into setting changes, file dialogs and calls on the app's document.
 * Creation reads the two mode styles and the skin name, applies the skin, then the display option.
 * Applying a skin rebuilds the work area and places a display of the current mode's style in it,
 * remembering its four formulas so a style change can put the new display in the same place.
 * Colours the skin declares are collected in skinColours_ and written to the settings only on
 * first run, a skin change or the skin-theme menu.
 */
#include "ui/windows/lyric_show_wnd.h"

#include <algorithm>

#include "app/cadenzo_main.h"
#include "base/format.h"
#include "base/text.h"
#include "display/encoding_change.h"
#include "display/lyric_show_factory.h"
#include "display/lyric_show_simple_edit.h"
#include "lyrics/search/lyrics_local_search.h"
#include "platform/files.h"
#include "runtime/log.h"
#include "settings/settings_keys.h"
#include "skin/skin_button.h"
#include "skin/skin_folders.h"
#include "skin/work_area.h"
#include "ui/windows/main_dialogs.h"

namespace cz {
namespace {

// "#RRGGBB" or "RRGGBB" as 0x00BBGGRR; nothing for text that is not hexadecimal.
std::optional<KzColor> SkinColour(std::u16string_view value) {
  // The leading "#" is optional, and one to eight hex digits are accepted.
  if (!value.empty() && value.front() == u'#') value.remove_prefix(1);
  if (value.empty() || value.size() > 8) return std::nullopt;
  uint32_t rgb = 0;
  // Digits accumulate four bits at a time. "#FF8000" gives rgb 0xFF8000 and KzRgb(0xFF, 0x80,
  // 0x00). Only the low three bytes are used, so "12FF8000" gives the same colour, and "80" gives
  // KzRgb(0, 0, 0x80).
  for (char16_t c : value) {
    int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                : c >= u'a' && c <= u'f' ? c - u'a' + 10
                : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                         : -1;
    if (digit < 0) return std::nullopt;
    rgb = (rgb << 4) | uint32_t(digit);
  }
  return KzRgb(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
}

// Pairs of shown text and pattern list. The text is translated when the dialog is opened; the
// patterns are used as they are.
const std::vector<std::pair<std::u16string, std::u16string>> kLyricsFilters = {
    {u"Lyrics files (*.lrc; *.txt; *.snc; *.srt)", u"*.lrc;*.txt;*.snc;*.srt"},
    {u"All files", u"*"},
};

}  // namespace

CLyricShowWnd::CLyricShowWnd(CSkinResMgr& resources, CCadenzoMain& app, CProfile& settings, IMainDialogs* dialogs)
    : CSkin(resources), app_(app), settings_(settings), dialogs_(dialogs) {
  // Gives the skin the player's command table, the same one the shortcut settings are named from.
  SetIdTable(PlayerCommandIds());
}

CLyricShowWnd::~CLyricShowWnd() {
  Destroy();
  ClearSkin();
}

std::u16string_view CLyricShowWnd::StyleClassName(int style) { return LyricShowStyleOfSetting(style).className; }

// ---- Creation and skins ----

bool CLyricShowWnd::OnCreate() {
  if (!CSkin::OnCreate()) return false;
  CProfile& s = settings_;
  // Each window mode keeps its own display style setting, read once here.
  normalStyle_ = GetSetting(s, keys::kLrcDisplayStyle);
  miniStyle_ = GetSetting(s, keys::kMiniModeDisplayStyle);
  std::u16string name = GetSettingText(s, keys::kDefaultSkin);
  const bool stored = !name.empty();
  // With no skin stored, the default name is saved. After it loads, that skin's own colours are
  // copied into the settings. Once a name is stored, restarting leaves the user's colours alone.
  if (!stored) {
    name = kDefaultSkinName;
    s.PutString(keys::kDefaultSkin.section, keys::kDefaultSkin.key, name);
  }
  ApplySkin(name);
  if (!stored) ApplySkinColours();
  SetDisplayOption(GetSetting(s, keys::kLyricsDisplayOpt));
  return true;
}

// Roots set on the window replace the standard skin folders; when none are set, SkinRoots() is
// used.
std::vector<std::u16string> CLyricShowWnd::Roots() const { return roots_.empty() ? SkinRoots() : roots_; }

std::vector<std::u16string> CLyricShowWnd::SkinNames() const {
  std::vector<std::u16string> names;
  for (const SkinLocation& s : ListSkins(Roots())) names.push_back(s.name);
  return names;
}

// A missing skin is only logged and loading is still tried. On failure skinName_ keeps the
// previous skin, or becomes the default name when there was none. The work area and display are
// rebuilt either way. The return value tells ChooseSkin whether to store the name.
bool CLyricShowWnd::ApplySkin(std::u16string_view name) {
  const std::vector<std::u16string> roots = Roots();
  if (!FindSkin(roots, name))
    CZ_LOG_FAILURE(u"Skin File: cadenzo.xml does NOT exist!\nPlease verfy the Skin Config file!");
  const bool loaded = cz::ApplySkin(*this, Resources(), roots, name, kWindowName) == kOk;
  if (loaded) skinName_ = std::u16string(name);
  else if (skinName_.empty()) skinName_ = kDefaultSkinName;  // what a window left empty falls back to
  CreateWorkArea();
  LayoutWorkArea();
  ApplyBackgroundColour();
  SetControlTooltip(kIdModeButton, mode_ == kModeMini ? u"Normal mode" : u"MiniMode");
  OnSkinApplied();
  RepaintWindow(nullptr);
  return loaded;
}

void CLyricShowWnd::CreateWorkArea() {
  // A skin that declares its own WorkArea keeps it.
  if (FindControl(kIdWorkArea, u"WorkArea")) return;
  std::unique_ptr<CUIObject> old = RemoveControl(kIdLyricsShow);
  std::unique_ptr<CUIObject> area = CreateControl(u"WorkArea");
  // Without one, a display the skin placed is swapped for a work area with its formulas. Otherwise
  // the work area covers the whole window, using "w" and "h" as width and height.
  if (old) {
    // A skin that places only the display: the work area takes its place.
    area->SetProperty(u"left", old->LeftFormula().GetText());
    area->SetProperty(u"top", old->TopFormula().GetText());
    area->SetProperty(u"width", old->WidthFormula().GetText());
    area->SetProperty(u"height", old->HeightFormula().GetText());
  } else {
    area->SetProperty(u"left", u"0");
    area->SetProperty(u"top", u"0");
    area->SetProperty(u"width", u"w");
    area->SetProperty(u"height", u"h");
  }
  area->SetId(kIdWorkArea);
  AddControl(std::move(area));
  Relayout();
}

void CLyricShowWnd::ClearSkin() {
  // Only when a skin is really replaced: a skin that fails to load leaves the old one.
  skinColours_ = {};
  // displayParts_ points at controls the base class is about to drop, so it is emptied with them.
  displayParts_.clear();
  CSkin::ClearSkin();
}

CSkinLPArea* CLyricShowWnd::WorkArea() const { return ControlAs<CSkinLPArea>(FindControl(kIdWorkArea, u"WorkArea")); }

// Drops the current display and places one of the current mode's style at the work area's
// formulas. With no work area the window is left without a display.
void CLyricShowWnd::LayoutWorkArea() {
  RemoveDisplay();
  CSkinLPArea* area = WorkArea();
  if (!area) return;
  AddDisplay(DisplayStyle(), area->LeftFormula().GetText(), area->TopFormula().GetText(),
             area->WidthFormula().GetText(), area->HeightFormula().GetText());
  Relayout();
}

// Returns null when the style's class cannot be made, leaving the remembered formulas and controls
// unchanged. The returned pointer stays owned by the window's control list.
CLyricShowObj* CLyricShowWnd::AddDisplay(int style, std::u16string_view left, std::u16string_view top,
                                         std::u16string_view width, std::u16string_view height) {
  std::unique_ptr<CLyricShowObj> show = MakeDisplay(StyleClassName(style));
  if (!show) return nullptr;
  // The formulas are kept so ChangeDisplayStyle can put a display of another style in exactly this
  // place.
  displayLeft_ = std::u16string(left), displayTop_ = std::u16string(top);
  displayWidth_ = std::u16string(width), displayHeight_ = std::u16string(height);
  show->SetProperty(u"left", left);
  show->SetProperty(u"top", top);
  show->SetProperty(u"width", width);
  show->SetProperty(u"height", height);
  show->SetId(kIdLyricsShow);
  if (auto* edit = ControlAs<CLyricShowSimpleEditObj>(show.get())) edit->SetHost(EditHost());
  show->SetDocument(&app_.Document());
  const KzRect& r = SkinRect();
  // The display is laid out against the window's current size before it joins the controls.
  show->SetLayoutOk(show->Layout(WindowFormulaVars(r.Width(), r.Height())));
  CLyricShowObj* raw = show.get();
  const size_t before = Controls().size();
  AddControl(std::move(show));
  // Controls appended after the display while it is added belong to it, such as its scroll bar,
  // and are recorded for RemoveDisplay. If there were 5 controls before, the display lands at
  // index 5 and a part at index 6 is recorded.
  for (size_t i = before + 1; i < Controls().size(); ++i) displayParts_.push_back(Controls()[i].get());
  OnDisplayTimingChanged();
  return raw;
}

void CLyricShowWnd::RemoveDisplay() {
  // The display's own scroll bar reports to it: it goes first.
  for (CUIObject* part : displayParts_) RemoveControl(part, true);
  displayParts_.clear();
  if (CUIObject* show = FindControl(kIdLyricsShow)) RemoveControl(show, true);
}

CLyricShowObj* CLyricShowWnd::Display() const { return FindControlAs<CLyricShowObj>(kIdLyricsShow); }

// The four colour properties are matched without regard to case and go to skinColours_, never to
// the base. A value that is not hex is ignored but still reported handled, so "FontColorHigh" =
// "zz" leaves the old colour.
bool CLyricShowWnd::SetProperty(std::u16string_view name, std::u16string_view value) {
  std::optional<KzColor>* colour = EqualsNoCase(name, u"BackgroundColor") ? &skinColours_.back
                                   : EqualsNoCase(name, u"FontColorHigh") ? &skinColours_.high
                                   : EqualsNoCase(name, u"FontColorLow")  ? &skinColours_.low
                                   : EqualsNoCase(name, u"EditRowColor")  ? &skinColours_.editRow
                                                                          : nullptr;
  if (colour) {
    if (auto c = SkinColour(value)) *colour = c;
    return true;
  }
  return CSkin::SetProperty(name, value);
}

// Null for a class name that is not a lyrics display; otherwise the display reads from the
// window's settings.
std::unique_ptr<CLyricShowObj> CLyricShowWnd::MakeDisplay(std::u16string_view className) {
  std::unique_ptr<CLyricShowObj> show = CreateLyricShow(className);
  if (show) show->UseSettings(settings_);
  return show;
}

std::unique_ptr<CUIObject> CLyricShowWnd::CreateControl(std::u16string_view className) {
  // A skin may place a display by its class name; the work area takes its place.
  if (std::unique_ptr<CLyricShowObj> show = MakeDisplay(className)) {
    show->SetOwner(this);
    return show;
  }
  // Every other class name is left to the base skin.
  return CSkin::CreateControl(className);
}

void CLyricShowWnd::ApplySkinColours() {
  CProfile& s = settings_;
  const std::pair<const std::optional<KzColor>*, const SettingKey*> colours[] = {
      {&skinColours_.back, &keys::kBackGroundClr},
      {&skinColours_.high, &keys::kFontClrCurHigh},
      {&skinColours_.low, &keys::kFontClrCurLow},
      {&skinColours_.editRow, &keys::kEditRowBackGroundClr},
  };
  // Only colours the skin declared overwrite the stored ones. A skin without "EditRowColor" keeps
  // the current edit-row setting.
  for (const auto& [colour, key] : colours)
    if (*colour) s.PutInt(key->section, key->key, int32_t(**colour));
  // The display is told about all four colour settings, whether or not each one changed.
  if (CLyricShowObj* show = Display())
    for (int id : {kSettingBackColour, kSettingHighColour, kSettingLowColour, kSettingEditRowColour})
      show->OnSettingChanged(id);
  ApplyBackgroundColour();
  RepaintWindow(nullptr);
}

void CLyricShowWnd::ApplyBackgroundColour() {
  // The stored colour is handed to the base as its decimal text, and the background colour is
  // switched on.
  const int32_t colour = GetSetting(settings_, keys::kBackGroundClr);
  CSkin::SetProperty(u"bkcolor", IntToText(colour));
  CSkin::SetProperty(u"enablebkcolor", u"TRUE");
}

// ---- Styles, modes, options ----

void CLyricShowWnd::ChangeDisplayStyle(int style) {
  // The style is normalised first, then stored under the current mode's key and member even if
  // nothing on screen changes.
  style = LyricShowStyleOfSetting(style).setting;
  const SettingKey& key = mode_ == kModeMini ? keys::kMiniModeDisplayStyle : keys::kLrcDisplayStyle;
  settings_.PutInt(key.section, key.key, style);
  (mode_ == kModeMini ? miniStyle_ : normalStyle_) = style;
  CLyricShowObj* old = Display();
  // The display is rebuilt only when the class actually differs. With neither a display nor a work
  // area there is nowhere to place one.
  if (old && old->GetClassName() == StyleClassName(style)) return;
  if (!old && !WorkArea()) return;
  // These are copies because AddDisplay reassigns these very members from the views it is given.
  const std::u16string left = displayLeft_, top = displayTop_, width = displayWidth_, height = displayHeight_;
  RemoveDisplay();
  if (AddDisplay(style, left, top, width, height)) Relayout();
}

void CLyricShowWnd::SetWindowMode(int mode) {
  // Any value other than kModeMini means normal mode.
  mode_ = mode == kModeMini ? kModeMini : kModeNormal;
  SetControlTooltip(kIdModeButton, mode_ == kModeMini ? u"Normal mode" : u"MiniMode");
  SetButtonChecked(kIdModeButton, mode_ == kModeMini);
  // The new mode's style goes back through ChangeDisplayStyle, which stores it under that mode's
  // key and rebuilds the display only when its class differs.
  ChangeDisplayStyle(DisplayStyle());
}

void CLyricShowWnd::SetDisplayOption(int option) {
  // The option is kept within 0 to 3, so 7 is stored as 3. It changes display timing, hence the
  // call after the display is told.
  option = std::clamp(option, 0, 3);
  settings_.PutInt(keys::kLyricsDisplayOpt.section, keys::kLyricsDisplayOpt.key, option);
  if (CLyricShowObj* show = Display()) show->OnSettingChanged(kSettingDisplayOption);
  OnDisplayTimingChanged();
}

void CLyricShowWnd::SetAlignment(int alignment) {
  // Alignment is stored within 0 to 2, so -1 becomes 0.
  settings_.PutInt(keys::kAlignment.section, keys::kAlignment.key, std::clamp(alignment, 0, 2));
  if (CLyricShowObj* show = Display()) show->OnSettingChanged(kSettingAlignment);
}

void CLyricShowWnd::ToggleBackgroundImage() {
  CProfile& s = settings_;
  // Any nonzero stored value turns the image off; 0 turns it on as 1.
  s.PutInt(keys::kUseBkImage.section, keys::kUseBkImage.key, GetSetting(s, keys::kUseBkImage) ? 0 : 1);
  if (CLyricShowObj* show = Display()) show->OnSettingChanged(kSettingBackgroundImage);
}

void CLyricShowWnd::ShowPosition(int32_t ms) {
  // The document holds the position, and the display only redraws from it.
  app_.Document().SetPlayPosition(ms);
  if (CLyricShowObj* show = Display()) show->Refresh();
}

void CLyricShowWnd::LyricsChanged() {
  if (CLyricShowObj* show = Display()) show->OnLyricsChanged();
}

// ---- Controls ----

void CLyricShowWnd::SetControlTooltip(uint32_t id, std::u16string_view text) {
  CUIObject* c = FindControl(id);
  if (!c) return;
  c->SetProperty(u"tooltip", Translate(text));
  const KzRect& r = SkinRect();
  c->Layout(WindowFormulaVars(r.Width(), r.Height()));
}

void CLyricShowWnd::SetButtonChecked(uint32_t id, bool checked) {
  auto* button = FindControlAs<CSkinButton>(id);
  if (!button || button->IsChecked() == checked) return;
  button->SetChecked(checked);
  button->Invalidate();
}

void CLyricShowWnd::SetControlShown(uint32_t id, bool shown) {
  CUIObject* c = FindControl(id);
  if (!c || c->IsVisible() == shown) return;
  c->SetVisible(shown);
  RepaintArea(c->Rect());
}

// ---- Commands ----

void CLyricShowWnd::OnCommand(uint32_t id) {
  if (!HandleCommand(id)) CZ_LOG_FAILURE(u"Unknow command ID: %d", int32_t(id));
}

// Menu ranges are tried first. The style, display option, alignment and encoding lookups each
// return -1 for ids that are not theirs, then comes the skin menu range, then the switch. Ids in
// the first group of the switch return true so they are not logged as unknown. False comes only
// from the default case.
bool CLyricShowWnd::HandleCommand(uint32_t id) {
  CLyricShowObj* show = Display();
  if (const int style = StyleOfMenu(id); style >= 0) {
    ChangeDisplayStyle(style);
    return true;
  }
  if (const int option = DisplayOptionOfMenu(id); option >= 0) {
    SetDisplayOption(option);
    return true;
  }
  if (const int alignment = AlignmentOfMenu(id); alignment >= 0) {
    SetAlignment(alignment);
    return true;
  }
  if (const int row = EncodingRowOfMenu(id); row >= 0) {
    ChangeEncoding(row);
    return true;
  }
  if (id >= kMenuFirstSkin && id < kMenuFirstSkin + kMaxSkinMenuItems) {
    ChooseSkin(id);
    return true;
  }
  switch (id) {
    case kIdNone:
    case kIdJumpPrevLine:  // jumps to lines, lyrics information, new and text editing have no action here
    case kIdJumpNextLine:
    case kIdEditTag:
    case kIdNewLrc:
    case kIdEditTxt:
    case kIdDisplayOpt:
    case kIdEqualizer:
    case kIdToggleScreen:  // the handheld's screen switch
    case kIdEditHelp:      // help: there is no help file
    case kIdHelp:
    case kMenuHelp:
      return true;
    case kIdQuit:
    case kMenuExit:
      Quit();
      return true;
    case kIdModeButton:
    case kMenuMiniMode:
      SetWindowMode(mode_ == kModeMini ? kModeNormal : kModeMini);
      return true;
    case kIdMenu: {
      CUIObject* button = FindControl(kIdMenu);
      // The menu opens at the menu button's bottom-left corner, or at the client origin when the
      // skin has no such button.
      const KzPoint at = button ? KzPoint{button->Rect().left, button->Rect().bottom} : KzPoint{0, 0};
      PopupMenu(ClientToScreen(at));
      return true;
    }
    case kIdEditMode:  // the editing commands go to the display; only the editing style acts on them
    case kIdJump:
    case kIdInsertTag:
    case kIdInsertTagDown:
    case kIdOffsetLeftAdd:
    case kIdOffsetLeftDel:
    case kIdIncTime:
    case kIdDecTime:
      if (show) show->OnCommand(id, 0);
      return true;
    case kIdOpenLrc:
    case kMenuOpenLyrics:
      OpenLyrics();
      return true;
    case kIdSaveLrc:
    case kMenuSaveLyrics:
      SaveLyrics(false);
      return true;
    case kIdSaveLrcAs:
    case kMenuSaveLyricsAs:
      SaveLyrics(true);
      return true;
    case kIdSearchLyrics:
    case kMenuDownloadLyrics:
      OpenLyricsSearch();
      return true;
    case kIdForwardLyrics:
    case kMenuLyricsForward:
      // Shifting lyrics is done by handing the display a Down or Up key. The status message
      // appears only for the key or button ids, not for the menu items.
      if (show) show->OnKeyDown(kVkDown, 0);
      if (id == kIdForwardLyrics) ShowTempMessage(u"Lyrics Forward 0.5 Sec");
      return true;
    case kIdBackwardLyrics:
    case kMenuLyricsBackward:
      if (show) show->OnKeyDown(kVkUp, 0);
      if (id == kIdBackwardLyrics) ShowTempMessage(u"Lyrics Backward 0.5 Sec");
      return true;
    case kMenuUseBkImage:
      ToggleBackgroundImage();
      return true;
    case kMenuSkinTheme:
      ApplySkinColours();
      return true;
    case kMenuAbout:
      if (dialogs_) dialogs_->ShowAbout(this, app_.VersionText());
      return true;
    default:
      return false;
  }
}

void CLyricShowWnd::Quit() { app_.EndRun(); }

void CLyricShowWnd::ChooseSkin(uint32_t menuId) {
  const std::vector<std::u16string> names = SkinNames();
  // The index assumes the menu was filled from SkinNames() in this same order. kMenuFirstSkin + 2
  // picks the third name.
  const size_t index = menuId - kMenuFirstSkin;
  if (index >= names.size()) {
    CZ_LOG_FAILURE(u"Get skin name by GetMenuString FAILED! ID:%d", int32_t(menuId));
    return;
  }
  // Picking the current skin, compared without case, does nothing. A skin that fails to load
  // stores neither its name nor its colours.
  if (EqualsNoCase(names[index], skinName_)) return;
  if (!ApplySkin(names[index])) return;
  settings_.PutString(keys::kDefaultSkin.section, keys::kDefaultSkin.key, names[index]);
  ApplySkinColours();
}

void CLyricShowWnd::ChangeEncoding(int row) {
  EncodingChangeUi ui;
  ui.translate = [this](std::u16string_view t) { return Translate(t); };
  ui.confirm = [this](std::u16string_view question) {
    // With no window system the change goes ahead as if confirmed.
    return !WindowSystem() || WindowSystem()->MessageBox(this, question, Title(), kMbYesNo | kMbIconQuestion) == kIdYes;
  };
  ui.repaint = [this] { LyricsChanged(); };
  const EncodingChangeOutcome outcome = ChangeLyricsEncoding(app_.Document(), row, ui);
  if (outcome.result != kOk && WindowSystem())
    WindowSystem()->MessageBox(this, ResultText(outcome.result), Title(), kMbOk | kMbIconError);
}

void CLyricShowWnd::SaveLyrics(bool askName) {
  // Pending edits in the display are committed before the document is saved.
  if (CLyricShowObj* show = Display()) show->FinishEditing();
  CKzData& doc = app_.Document();
  if (!WindowSystem()) return;
  if (!doc.IsLoaded()) {
    WindowSystem()->MessageBox(this, Translate(u"No Lyrics file was opened."), Title(), kMbOk | kMbIconWarning);
    return;
  }
  Result r = kOk;
  // A plain save writes in place only for lyrics loaded from a file with a known path. Anything
  // else, or Save As, goes through the dialog.
  if (!askName && doc.SourceKind() == kSourceFile && !doc.GetLyricsPath().empty()) {
    r = doc.Save();
  } else {
    FileDialogParams p;
    p.title = Translate(u"Save As");
    p.filters = {{Translate(u"All supported files (*.lrc; *.txt; *.snc)"), u"*.lrc;*.txt;*.snc"}};
    const std::u16string song = app_.SongPath().empty() ? app_.SongTitle() : app_.SongPath();
    std::u16string name(FileNameOf(song));
    // The extension is cut at the last dot unless the dot begins the name. "a.b.mp3" becomes
    // "a.b.lrc" and ".hidden" becomes ".hidden.lrc"; an empty name gives "lyrics.lrc".
    if (const size_t dot = name.rfind(u'.'); dot != std::u16string::npos && dot > 0) name.resize(dot);
    p.fileName = (name.empty() ? u"lyrics" : name) + u".lrc";
    if (!app_.SongPath().empty()) p.folder = std::u16string(FolderOf(app_.SongPath()));
    std::u16string path = WindowSystem()->FileDialogs().SaveFile(this, p);
    if (path.empty()) return;
    // A chosen name with no dot gets ".lrc". The document is saved in its current text form.
    if (FileNameOf(path).find(u'.') == std::u16string_view::npos) path += u".lrc";
    r = doc.SaveAs(path, doc.TextForm());
  }
  if (r != kOk) WindowSystem()->MessageBox(this, ResultText(r), Title(), kMbOk | kMbIconError);
}

void CLyricShowWnd::OpenLyrics() {
  if (!WindowSystem()) return;
  // Lyrics can only be tied to a song, so a song title is required first.
  if (app_.SongTitle().empty()) {
    WindowSystem()->MessageBox(this, Translate(u"Please play a file first."), Title(), kMbOk | kMbIconInformation);
    return;
  }
  FileDialogParams p;
  p.title = Translate(u"Open Lyrics files");
  for (const auto& [text, patterns] : kLyricsFilters) p.filters.push_back({Translate(text), patterns});
  if (!app_.SongPath().empty()) p.folder = std::u16string(FolderOf(app_.SongPath()));
  const std::vector<std::u16string> chosen = WindowSystem()->FileDialogs().OpenFiles(this, p);
  if (chosen.empty()) return;
  // Only the first chosen file is associated with the song's key, after which the app reloads the
  // lyrics.
  const Result r =
      app_.LocalSearch().Associate(CLyricsLocalSearch::SongKey(app_.SongPath(), app_.SongTitle()), chosen.front());
  if (r != kOk) {
    WindowSystem()->MessageBox(this, ResultText(r), Title(), kMbOk | kMbIconError);
    return;
  }
  app_.ReloadLyrics();
}

void CLyricShowWnd::OpenLyricsSearch() {
  if (!dialogs_) return;
  LyricsSearchRequest song;
  song.songPath = app_.SongPath();
  song.songTitle = app_.SongTitle();
  const std::u16string& t = song.songTitle;
  // The title is split at the first " - " only. "Artist - Song - Live" gives artist "Artist" and
  // title "Song - Live". Without a dash the whole text is the title.
  if (const size_t dash = t.find(u" - "); dash != std::u16string::npos) {
    song.artist = t.substr(0, dash);
    song.title = t.substr(dash + 3);
  } else {
    song.title = t;
  }
  dialogs_->OpenLyricsSearch(this, song);
}

int CLyricShowWnd::AskSaveLyrics() {
  // While a prompt is already open, a nested request is answered Cancel rather than stacking a
  // second prompt.
  if (askingSave_) return kIdCancel;
  CProfile& s = settings_;
  // A stored Yes or No is reused silently. A stored Cancel still asks.
  if (GetSetting(s, keys::kSaveNoPrompt) != 0) {
    const int stored = GetSetting(s, keys::kSavePromptDefValue);
    if (stored == kIdYes || stored == kIdNo) return stored;
  }
  askingSave_ = true;
  bool dontAsk = false;
  int answer = dialogs_ ? dialogs_->AskSaveLyrics(this, dontAsk) : 0;
  // A dialog answer of 0 falls back to the message box. That path never sets dontAsk, so it leaves
  // the prompt on.
  if (answer == 0 && WindowSystem()) {
    answer =
        WindowSystem()->MessageBox(this, Translate(u"The lyrics file was modified, sure to save it?"),
                                   Translate(u"Confirm to save the lyrics file"), kMbYesNoCancel | kMbIconQuestion);
  }
  askingSave_ = false;
  // Anything but Yes or No counts as Cancel. The answer and the "don't ask" choice are both stored
  // for the next call.
  if (answer != kIdYes && answer != kIdNo) answer = kIdCancel;
  s.PutInt(keys::kSavePromptDefValue.section, keys::kSavePromptDefValue.key, answer);
  s.PutInt(keys::kSaveNoPrompt.section, keys::kSaveNoPrompt.key, dontAsk ? 1 : 0);
  return answer;
}

// ---- The popup menu ----

void CLyricShowWnd::FillMenuState(MainMenuState& state) const {
  CProfile& s = settings_;
  state.miniMode = mode_ == kModeMini;
  state.style = DisplayStyle();
  state.displayOption = GetSetting(s, keys::kLyricsDisplayOpt);
  state.alignment = GetSetting(s, keys::kAlignment);
  state.useBkImage = GetSetting(s, keys::kUseBkImage) != 0;
  // -1 marks that no document is loaded, so no encoding row is current.
  state.encodingRow = app_.Document().IsLoaded() ? app_.Document().CodePageId() : -1;
  // The skin list is taken in the order ChooseSkin later indexes by menu id.
  state.skins = SkinNames();
  state.currentSkin = skinName_;
}

void CLyricShowWnd::PopupMenu(KzPoint screen) {
  if (!WindowSystem()) return;
  MainMenuState state;
  FillMenuState(state);
  const std::vector<MenuItem> menu = BuildMainMenu(state, [this](std::u16string_view t) { return Translate(t); });
  const uint32_t chosen = WindowSystem()->TrackPopupMenu(this, menu, screen);
  // 0 means the menu was dismissed without a choice.
  if (chosen) OnCommand(chosen);
}

// x and y are passed to PopupMenu as screen coordinates without conversion.
void CLyricShowWnd::OnContextMenu(int32_t x, int32_t y) { PopupMenu({x, y}); }

}  // namespace cz
