// The tooltips of a skinned window: the text and rectangle each control registered under a tool
// id, for the window system's tooltip to show.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "window/geometry.h"

namespace cz {

class CSkinTooltips {
 public:
  struct Tool {
    std::u16string text;
    KzRect rect;
  };
  // Replaces what the id had.
  void Add(std::u16string_view text, const KzRect& rect, uint32_t toolId) {
    tools_[toolId] = {std::u16string(text), rect};
  }
  void Remove(uint32_t toolId) { tools_.erase(toolId); }
  void Clear() { tools_.clear(); }
  const std::map<uint32_t, Tool>& Tools() const { return tools_; }

 private:
  std::map<uint32_t, Tool> tools_;
};

}  // namespace cz
