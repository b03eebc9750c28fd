// CLyricShowWnd: the lower layer of the main window. It builds the window from a skin, owns the
// lyrics display (control 4) in the chosen style, the skin's display colours, the popup menu, and
// acts on the lyrics and display commands; the player layer (CLSPlayerWnd) adds the player.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/lyric_show_obj.h"
#include "skin/skin.h"
#include "ui/windows/main_menu.h"

namespace cz {

class CCadenzoMain;
class CProfile;
class CSkinLPArea;
class IMainDialogs;
class ILyricEditHost;

// The line between the playlist and the lyrics: a control of the window's own, not a command.
inline constexpr uint32_t kIdDivider = 7;

class CLyricShowWnd : public CSkin {
 public:
  enum Mode : int { kModeNormal = 0, kModeMini = 1 };
  static constexpr int kStyleEdit = 6;
  static constexpr std::u16string_view kWindowName = u"Cadenzo";

  // settings (not owned) are what the window and its displays read and write.
  CLyricShowWnd(CSkinResMgr& resources, CCadenzoMain& app, CProfile& settings, IMainDialogs* dialogs);
  ~CLyricShowWnd() override;

  // Where the skin folders are (SkinRoots() unless set).
  void SetSkinRoots(std::vector<std::u16string> roots) { roots_ = std::move(roots); }

  // ---- The window's operations ----
  // Builds the named skin's window, its work area and display, and everything the skin shows;
  // false (logged) when that skin could not be loaded and the window kept what it had.
  bool ApplySkin(std::u16string_view name);
  const std::u16string& SkinName() const { return skinName_; }
  // The skin's display colours ("BackgroundColor"...) become the settings and the display's.
  void ApplySkinColours();
  // Display style 0..6 of the current window mode (stored as its setting).
  void ChangeDisplayStyle(int style);
  int DisplayStyle() const { return mode_ == kModeMini ? miniStyle_ : normalStyle_; }
  void SetWindowMode(int mode);
  int WindowMode() const { return mode_; }
  void SetDisplayOption(int option);
  void SetAlignment(int alignment);
  CLyricShowObj* Display() const;
  // Moves the document to the play position and has the display draw what changed.
  void ShowPosition(int32_t ms);
  // The notice line: text in place of the information text for a while (the player layer's).
  virtual void ShowTempMessage(std::u16string_view text) {}
  // The question before modified lyrics go (6 yes, 7 no, 2 cancel): the stored answer when the
  // user chose not to be asked ("SaveNoPrompt", "SavePromptDefValue"); 2 while it is already open.
  int AskSaveLyrics();
  // Opens the popup menu at a screen point and acts on the choice.
  void PopupMenu(KzPoint screen);
  // The display class of a style; every index outside 0..6 is the multi-row style.
  static std::u16string_view StyleClassName(int style);

  // ---- CSkin ----
  bool SetProperty(std::u16string_view name, std::u16string_view value) override;
  std::unique_ptr<CUIObject> CreateControl(std::u16string_view className) override;
  void ClearSkin() override;
  void OnCommand(uint32_t id) override;
  void OnContextMenu(int32_t x, int32_t y) override;
  bool OnCreate() override;

 protected:
  // Each layer acts on its commands and answers true; false passes the id on.
  virtual bool HandleCommand(uint32_t id);
  // Lays out the work area's contents (controls 4, 52 and 7); here the display over all of it.
  virtual void LayoutWorkArea();
  // After a skin's window was built and laid out.
  virtual void OnSkinApplied() {}
  // The display's need for the position changed (style or option).
  virtual void OnDisplayTimingChanged() {}
  virtual void FillMenuState(MainMenuState& state) const;
  // Where the editing style sends its seeks and commands.
  virtual ILyricEditHost* EditHost() { return nullptr; }
  // Ends the program (the player layer stops and stores first).
  virtual void Quit();

  // The display of style at the formulas, as control 4; the controls it adds for itself (a scroll
  // bar) go with it.
  CLyricShowObj* AddDisplay(int style, std::u16string_view left, std::u16string_view top, std::u16string_view width,
                            std::u16string_view height);
  void RemoveDisplay();
  CSkinLPArea* WorkArea() const;
  // The lyrics document's state changed under the display.
  void LyricsChanged();
  void SetControlTooltip(uint32_t id, std::u16string_view text);
  void SetButtonChecked(uint32_t id, bool checked);
  void SetControlShown(uint32_t id, bool shown);

  CCadenzoMain& app_;
  CProfile& settings_;
  IMainDialogs* dialogs_;

 private:
  // A display of that class over the window's settings; none for an unknown class.
  std::unique_ptr<CLyricShowObj> MakeDisplay(std::u16string_view className);
  struct SkinColours {
    std::optional<KzColor> back, high, low, editRow;
  };
  void CreateWorkArea();
  void ApplyBackgroundColour();
  void SaveLyrics(bool askName);
  void OpenLyrics();
  void ChangeEncoding(int row);
  void ChooseSkin(uint32_t menuId);
  void ToggleBackgroundImage();
  void OpenLyricsSearch();
  std::vector<std::u16string> Roots() const;
  std::vector<std::u16string> SkinNames() const;

  std::vector<std::u16string> roots_;
  std::u16string skinName_;
  SkinColours skinColours_;
  int mode_ = kModeNormal;
  int normalStyle_ = 2;
  int miniStyle_ = 2;
  bool askingSave_ = false;
  // The display's formulas as the work area gave them, and the controls it added for itself.
  std::u16string displayLeft_, displayTop_, displayWidth_, displayHeight_;
  std::vector<CUIObject*> displayParts_;
};

}  // namespace cz
