/*
 * Builds the main window's shortcut table from the settings and looks keys up in it. Each command
 * name, plus each extra default name outside the command table, is read as one packed setting,
 * with the built-in default when the setting is missing. Rows whose value differs from the default
 * are placed first. The lookup takes the first exact match, so a key the user moved onto a
 * default's key wins.
 */
#include "ui/windows/key_shortcuts.h"

#include <string_view>

#include "settings/profile.h"
#include "skin/command_ids.h"
#include "window/window.h"

namespace cz {
namespace {

// One built-in key: the setting's name, the command it runs, and the default key and modifiers.
struct DefaultKey {
  const char16_t* setting;
  uint32_t command;
  uint32_t key;
  uint32_t modifiers;
};

// The handheld's defaults (Enter, the bare arrows, End) would take the desktop's own keys: play/pause
// is Space, the bare arrows seek and Up and Down move the lyrics, so the track and volume keys need
// Ctrl here. The letters are the desktop player's usual ones.
constexpr DefaultKey kDefaults[] = {
    {u"ID_PLAYPAUSE", kIdPlayPause, kVkSpace, 0},
    {u"ID_PLAYPAUSE2", kIdPlayPause, 'C', 0},
    {u"ID_PLAY", kIdPlay, 'X', 0},
    {u"ID_STOP", kIdStop, 'V', 0},
    {u"ID_PREVIOUS", kIdPrevious, kVkLeft, kModControl},
    {u"ID_PREVIOUS2", kIdPrevious, 'Z', 0},
    {u"ID_NEXT", kIdNext, kVkRight, kModControl},
    {u"ID_NEXT2", kIdNext, 'B', 0},
    {u"ID_VOL_INC", kIdVolInc, kVkUp, kModControl},
    {u"ID_VOL_DEC", kIdVolDec, kVkDown, kModControl},
    {u"ID_MUTE", kIdMute, kVkEnd, 0},
    {u"ID_STEP_BACKWARD", kIdStepBackward, kVkLeft, 0},
    {u"ID_STEP_FORWARD", kIdStepForward, kVkRight, 0},
    {u"ID_QUIT", kIdQuit, 'Q', kModControl},
    {u"ID_OPEN_LRC", kIdOpenLrc, 'L', kModControl},
    {u"ID_SAVE_LRC", kIdSaveLrc, 'S', kModControl},
    {u"ID_DOWNLOAD_LYRICS", kMenuDownloadLyrics, 'D', 0},
    {u"ID_STYLE_EDIT", kMenuStyleEdit, kVkF1 + 11, 0},  // F12
};

// Packs a default as key × 65536 + modifiers. ID_NEXT gives kVkRight × 65536 + 2 (Ctrl). A name
// with no default gives 0, which means no key.
uint32_t DefaultValue(std::u16string_view setting) {
  for (const DefaultKey& d : kDefaults)
    if (setting == d.setting) return (d.key << 16) | d.modifiers;
  return 0;
}

}  // namespace

std::vector<KeyShortcut> LoadKeyShortcuts(CProfile& settings) {
  std::vector<KeyShortcut> table;
  std::vector<bool> moved;
  const auto add = [&](const char16_t* setting, uint32_t command) {
    const uint32_t def = DefaultValue(setting);
    const uint32_t value = uint32_t(settings.GetInt(kMainSection, setting, int32_t(def)));
    // A stored 0 removes the key, even where a default exists.
    if (value == 0) return;
    table.push_back({command, value >> 16, value & 0xFFFF});
    // A row is "moved" when its value differs from the default. That includes any key given to a
    // command that has no default, since its default is 0.
    moved.push_back(value != def);
  };
  for (const CommandIdEntry& e : PlayerCommandIds())
    if (e.id != kIdNone) add(e.name, e.id);
  // This adds only default names missing from the command table, such as the "2" second keys.
  // Names the first loop already read are not added twice.
  for (const DefaultKey& d : kDefaults)
    if (!FindCommandId(PlayerCommandIds(), d.setting)) add(d.setting, d.command);
  std::vector<KeyShortcut> ordered;
  ordered.reserve(table.size());
  // The two passes are a stable partition: moved rows first, then the rest, each in reading order.
  for (bool first : {true, false})
    for (size_t i = 0; i < table.size(); ++i)
      if (moved[i] == first) ordered.push_back(table[i]);
  return ordered;
}

uint32_t ShortcutModifiers(uint32_t keyFlags) {
  uint32_t m = 0;
  if (keyFlags & kMkAlt) m |= kModAlt;
  if (keyFlags & kMkControl) m |= kModControl;
  if (keyFlags & kMkShift) m |= kModShift;
  return m;
}

uint32_t ShortcutCommand(const std::vector<KeyShortcut>& table, uint32_t key, uint32_t modifiers) {
  // Key 0 never matches, so a key event with no key code runs nothing.
  if (key == 0) return 0;
  for (const KeyShortcut& s : table)
    if (s.key == key && s.modifiers == modifiers) return s.command;
  return 0;
}

}  // namespace cz
