// Small pieces the lyrics writers share.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace cz {

// open mm sep ss frac cc close, as "[%02d:%02d.%02d]"; minutes grow past two digits. A time
// below 0 is written as 0.
void AppendClockTime(std::u16string& out, int64_t ms, char16_t open, char16_t sep, char16_t frac, char16_t close);
// The text with line breaks turned into spaces, so that a value stays on its line.
void AppendOneLine(std::u16string& out, std::u16string_view text);
// Zero-padded decimal of at least width digits.
void AppendPadded(std::u16string& out, int64_t value, int width);

}  // namespace cz
