// The main window's popup menu (the menu button and a right click): the tree built from the
// window's state with the check marks, and the menu ids of the display styles, display options,
// alignments, encodings and skins. Its commands are rows of the command table (skin/command_ids.h).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "skin/command_ids.h"
#include "window/window.h"

namespace cz {

// Menu commands beyond the command table (skin/command_ids.h): one per skin folder.
inline constexpr uint32_t kMenuFirstSkin = 41000;
inline constexpr uint32_t kMaxSkinMenuItems = 100;

// The display style of a style menu id, or -1.
int StyleOfMenu(uint32_t id);
// The display option (0..3) or alignment (0..2) of a menu id, or -1.
int DisplayOptionOfMenu(uint32_t id);
int AlignmentOfMenu(uint32_t id);
// The encoding table row of an encoding menu id, or -1; and the menu id of a row (0 when none).
int EncodingRowOfMenu(uint32_t id);
uint32_t MenuOfEncodingRow(int row);

// What the menu shows checked.
struct MainMenuState {
  bool shuffle = false;
  bool repeat = false;
  bool miniMode = false;
  bool sleepTimer = false;
  bool useBkImage = false;
  int style = 2;
  int displayOption = 2;
  int alignment = 1;
  int encodingRow = -1;  // of the lyrics shown; -1 without lyrics
  std::vector<std::u16string> skins;
  std::u16string currentSkin;
};

// The popup menu's tree; every text passes through translate.
std::vector<MenuItem> BuildMainMenu(const MainMenuState& state,
                                    const std::function<std::u16string(std::u16string_view)>& translate);

}  // namespace cz
