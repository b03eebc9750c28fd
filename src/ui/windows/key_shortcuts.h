// The keyboard shortcuts of the main window. Every command of the command table (skin/command_ids.h)
// may have a key: a setting of the main section named after the command (key × 65536 + modifiers,
// 0 for none), read when the window is created. A few commands have a second key under their name
// with "2" ("ID_PLAYPAUSE2").
#pragma once
#include <cstdint>
#include <vector>

namespace cz {

class CProfile;

// Modifiers as the settings store them.
enum ShortcutModifier : uint32_t { kModAlt = 1, kModControl = 2, kModShift = 4 };

struct KeyShortcut {
  uint32_t command = 0;
  uint32_t key = 0;  // 0: no key
  uint32_t modifiers = 0;
};

// A row per command and per second key, with the keys from the settings (defaults where a
// setting is missing). Keys the user moved come first, so that they win over a default.
std::vector<KeyShortcut> LoadKeyShortcuts(CProfile& settings);
// The modifiers held, from a key event's flags (kMkShift, kMkControl, kMkAlt).
uint32_t ShortcutModifiers(uint32_t keyFlags);
// The command of the first row holding exactly this key and these modifiers, 0 when none.
uint32_t ShortcutCommand(const std::vector<KeyShortcut>& table, uint32_t key, uint32_t modifiers);

}  // namespace cz
