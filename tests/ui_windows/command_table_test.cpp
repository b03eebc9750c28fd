// The player windows' command table: every command once, by name and by value.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/text.h"
#include "skin/command_ids.h"

namespace cz {
namespace {

TEST(CommandTable, EveryNameAndEveryValueStandsOnce) {
  std::set<std::u16string> names;
  std::set<uint32_t> values;
  for (const CommandIdEntry& e : PlayerCommandIds()) {
    std::u16string upper(e.name);
    for (char16_t& c : upper) c = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
    EXPECT_TRUE(names.insert(upper).second) << U8(e.name);
    EXPECT_TRUE(values.insert(e.id).second) << U8(e.name) << " " << e.id;
  }
  // The names skins and settings have used keep their values.
  for (const auto& [name, id] : {std::pair{u"ID_PLAY", 16u},
                                 {u"ID_PLAYPAUSE", 15u},
                                 {u"ID_LOOP", 54u},
                                 {u"ID_TOGGLE_SCREEEN", 76u},
                                 {u"ID_QUIT", 1u},
                                 {u"ID_OPTIONS", 40075u},
                                 {u"ID_NOWPLAYING", 40066u},
                                 {u"ID_PROPERTIES", 40244u},
                                 {u"ID_OPEN_FILE", 40233u}}) {
    const CommandIdEntry* e = FindCommandId(PlayerCommandIds(), name);
    ASSERT_NE(e, nullptr) << U8(name);
    EXPECT_EQ(e->id, id) << U8(name);
  }
}

}  // namespace
}  // namespace cz
