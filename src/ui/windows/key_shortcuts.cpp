#include "ui/windows/key_shortcuts.h"

#include "window/window.h"
#include "settings/profile.h"

namespace cz {
namespace {

struct Row {
  uint32_t command;
  uint32_t key;
  uint32_t modifiers;
  const char16_t* setting;
};

// The design's rows in its order. Its handheld defaults (Enter, the bare arrows, End) would take
// the desktop's own keys (the arrows seek and go to the lyrics): play/pause is Space and the
// arrows need Ctrl here.
constexpr Row kRows[] = {
    {15, kVkSpace, 0, u"ID_PLAYPAUSE"},
    {15, 0, 0, u"ID_PLAYPAUSE2"},
    {18, 0, 0, u"ID_STOP"},
    {16, 0, 0, u"ID_PLAY"},
    {17, 0, 0, u"ID_PAUSE"},
    {43, kVkLeft, kModControl, u"ID_PREVIOUS"},
    {44, kVkRight, kModControl, u"ID_NEXT"},
    {46, kVkUp, kModControl, u"ID_VOL_INC"},
    {47, kVkDown, kModControl, u"ID_VOL_DEC"},
    {19, 0, 0, u"ID_BACKWARD"},
    {20, 0, 0, u"ID_FORWARD"},
    {51, kVkEnd, 0, u"ID_MUTE"},
    {40, 0, 0, u"ID_BACKWARD_LYRICS"},
    {39, 0, 0, u"ID_FORWARD_LYRICS"},
    {76, 0, 0, u"ID_TOGGLE_SCREEEN"},
    {53, 0, 0, u"ID_SHUFFLE"},
    {54, 0, 0, u"ID_LOOP"},
};

}  // namespace

std::vector<KeyShortcut> LoadKeyShortcuts(CProfile& settings) {
  std::vector<KeyShortcut> table;
  table.reserve(std::size(kRows));
  for (const Row& r : kRows) {
    const uint32_t def = (r.key << 16) | r.modifiers;
    const uint32_t value = uint32_t(settings.GetInt(kMainSection, r.setting, int32_t(def)));
    table.push_back({r.command, value >> 16, value & 0xFFFF});
  }
  return table;
}

uint32_t ShortcutModifiers(uint32_t keyFlags) {
  uint32_t m = 0;
  if (keyFlags & kMkAlt) m |= kModAlt;
  if (keyFlags & kMkControl) m |= kModControl;
  if (keyFlags & kMkShift) m |= kModShift;
  return m;
}

uint32_t ShortcutCommand(const std::vector<KeyShortcut>& table, uint32_t key, uint32_t modifiers) {
  if (key == 0) return 0;
  for (const KeyShortcut& s : table)
    if (s.key == key && s.modifiers == modifiers) return s.command;
  return 0;
}

}  // namespace cz
