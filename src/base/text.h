// The program's wide text is UTF-16; the operating system speaks UTF-8. Conversions happen here.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace cz {

// Invalid input becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Lossless forms for names from the file system: bytes that are not UTF-8 travel as the lone
// surrogates U+DC80..U+DCFF and come back as the same bytes.
std::u16string PathFromNative(std::string_view bytes);
std::string NativePath(std::u16string_view path);

// UTF-16 little-endian bytes (no mark) to units, an odd last byte dropped; and units onto bytes.
std::u16string Utf16FromLittleEndian(std::string_view bytes);
void AppendUtf16LittleEndian(std::string& out, std::u16string_view text);

bool IsValidUtf8(std::string_view bytes);
bool IsAscii(std::string_view bytes);

// Comparisons "without regard to case" of names, keys and tags: simple Unicode case folding.
char16_t FoldCase(char16_t c);
std::u16string FoldCase(std::u16string_view s);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
bool StartsWithNoCase(std::u16string_view s, std::u16string_view prefix);
bool EndsWithNoCase(std::u16string_view s, std::u16string_view suffix);
bool EqualsNoCaseAscii(std::string_view a, std::string_view b);

// Decimal text to a 32-bit integer the way settings read it: optional white space, optional sign,
// leading digits; no digits gives 0, a run too long saturates instead of overflowing.
int32_t ParseLeadingInt(std::u16string_view s);
std::u16string IntToText(int64_t value);

// The text as a double-quoted JSON string (UTF-8; quotes, backslashes and control characters
// escaped), for machine-readable output and the settings store's file.
std::string QuoteJson(std::u16string_view text);

// u"..." literals in tests and messages, and char16_t text to std::string for printing.
inline std::u16string U16(std::string_view utf8) { return Utf8ToUtf16(utf8); }
inline std::string U8(std::u16string_view utf16) { return Utf16ToUtf8(utf16); }

}  // namespace cz
