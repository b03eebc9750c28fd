// Skin controls by element name (without regard to case): the generic ones and the player
// windows' own (slider, texts, toolbar, link, work area). Null for a name no control has.
#pragma once
#include <memory>
#include <span>
#include <string_view>

#include "skin/ui_object.h"

namespace cz {

std::unique_ptr<CUIObject> CreateSkinControl(std::u16string_view className);
// Every element name the factory knows, for skin checks.
std::span<const std::u16string_view> SkinControlNames();

}  // namespace cz
