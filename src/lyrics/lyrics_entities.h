// Character entities in lyrics text ("&amp;", "&#39;"), decoded in place after loading.
#pragma once
#include <string>

namespace cz {

// One pass from left to right: tabs are dropped; "&lt;" "&gt;" "&amp;" "&quot;" "&apos;" (any
// case) and "&#" with 1 to 3 digits and ";" (value 1 up) become their character; anything else is
// kept.
void DecodeLyricsEntities(std::u16string& text);

}  // namespace cz
