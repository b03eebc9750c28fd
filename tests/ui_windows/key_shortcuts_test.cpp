// The keys of the main window: a setting per command, the default keys, and settings that move
// them.
#include "ui/windows/key_shortcuts.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "settings/profile.h"
#include "skin/command_ids.h"
#include "test_support.h"
#include "window/window.h"

namespace cz {
namespace {

// Each test gets its own settings file in a fresh temporary folder. dir is declared before
// settings, so it is built first and outlives the profile.
class KeyShortcutsTest : public ::testing::Test {
 protected:
  void SetUp() override { settings.Open(U16(dir.File("keys.ini")), kMainSection); }
  void Set(const char16_t* name, uint32_t key, uint32_t modifiers) {
    // A key setting packs the key code into the upper 16 bits and the modifier flags into the
    // lower 16. For example, 'P' (0x50) with Control becomes (0x50 << 16) | kModControl.
    settings.PutInt(kMainSection, name, int32_t((key << 16) | modifiers));
  }
  uint32_t Command(uint32_t key, uint32_t modifiers) {
    // The shortcuts are reloaded from the settings on every lookup, so a Set made earlier in a
    // test takes effect at once.
    return ShortcutCommand(LoadKeyShortcuts(settings), key, modifiers);
  }
  test::TempDir dir;
  CProfile settings;
};

TEST_F(KeyShortcutsTest, DefaultKeysGiveTheirCommands) {
  const struct {
    uint32_t key, modifiers, command;
  } cases[] = {
      {kVkSpace, 0, kIdPlayPause},
      {'C', 0, kIdPlayPause},
      {'X', 0, kIdPlay},
      {'V', 0, kIdStop},
      {'Z', 0, kIdPrevious},
      {'B', 0, kIdNext},
      {kVkLeft, kModControl, kIdPrevious},
      {kVkRight, kModControl, kIdNext},
      {kVkUp, kModControl, kIdVolInc},
      {kVkDown, kModControl, kIdVolDec},
      {kVkEnd, 0, kIdMute},
      {kVkLeft, 0, kIdStepBackward},
      {kVkRight, 0, kIdStepForward},
      {'Q', kModControl, kIdQuit},
      {'L', kModControl, kIdOpenLrc},
      {'S', kModControl, kIdSaveLrc},
      {'D', 0, kMenuDownloadLyrics},
      {kVkF1 + 11, 0, kMenuStyleEdit},
      {'Q', 0, 0},  // the modifiers count
      {'S', kModControl | kModShift, 0},
      {kVkUp, 0, 0},  // the lyrics' own key
  };
  // A command of 0 means no binding. 'Q' alone is unbound because only Control+Q quits, and plain
  // Up is left to the lyrics.
  for (const auto& c : cases) EXPECT_EQ(Command(c.key, c.modifiers), c.command) << c.key << "+" << c.modifiers;
}

TEST_F(KeyShortcutsTest, ASettingMovesAKeyAndBeatsADefault) {
  Set(u"ID_PLAY", 'P', kModControl);           // X no more
  Set(u"ID_MUTE", 'Z', 0);                     // Z was the previous song's
  Set(u"ID_PLAYPAUSE2", 0, 0);                 // C no more
  Set(u"ID_SLEEP_TIMER", kVkF1 + 2, kModAlt);  // a command without a default key
  // Moving ID_PLAY to Control+P frees its default X, which now gives no command.
  EXPECT_EQ(Command('X', 0), 0u);
  EXPECT_EQ(Command('P', kModControl), kIdPlay);
  // The setting for Z wins over Z's default binding to the previous song.
  EXPECT_EQ(Command('Z', 0), kIdMute);
  EXPECT_EQ(Command('C', 0), 0u);
  EXPECT_EQ(Command(kVkF1 + 2, kModAlt), kMenuSleepTimer);
  EXPECT_EQ(Command(kVkSpace, 0), kIdPlayPause) << "the other defaults stay";
}

TEST(KeyShortcutModifiers, ComeFromTheKeyFlags) {
  // ShortcutModifiers maps key-state flags (kMk*) to shortcut modifiers (kMod*); no flags give no
  // modifiers.
  EXPECT_EQ(ShortcutModifiers(0), 0u);
  EXPECT_EQ(ShortcutModifiers(kMkControl | kMkShift), kModControl | kModShift);
  EXPECT_EQ(ShortcutModifiers(kMkAlt), kModAlt);
}

}  // namespace
}  // namespace cz
