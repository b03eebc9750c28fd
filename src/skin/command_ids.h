// The skin's "id" names with their command ids and default tooltips: controls name their command
// in the skin file, and the window turns the name into the number it acts on.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace cz {

struct CommandIdEntry {
  const char16_t* name;
  uint32_t id;
  const char16_t* caption;  // the tooltip a control gets from its "id"; may be empty
};

// The player windows' table, in its order.
std::span<const CommandIdEntry> PlayerCommandIds();
// The entry of a name (without regard to case) in a table, or null.
const CommandIdEntry* FindCommandId(std::span<const CommandIdEntry> table, std::u16string_view name);

}  // namespace cz
