// Breaking a text into rows that fit a pixel width, at spaces and punctuation where possible.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lyrics/text_measurer.h"

namespace cz {

// Characters a row may end after: everything above U+00FF and everything that is not a letter, a
// digit, "_" or "-".
bool IsRowBreakChar(char16_t c);

// Rows of at most width pixels (each holds at least one character); a line feed ends a row, a
// carriage return at a row's end is dropped.
std::vector<std::u16string> BreakIntoRows(ITextMeasurer& measurer, std::u16string_view text, int32_t width);

}  // namespace cz
