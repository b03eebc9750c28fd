/*
 * Converts between UTF-8 and UTF-16, strictly for text and losslessly for native path bytes. It
 * also reads and writes little-endian UTF-16 bytes, compares text without regard to case, parses
 * integers and quotes JSON. FromUtf8 and IsValidUtf8 both use DecodeUtf8, so they reject the same
 * sequences. The path pair maps each undecodable byte 0x80–0xFF to a lone unit 0xDC80–0xDCFF and
 * back, so bytes read by PathFromNative come back unchanged from NativePath. Case folding uses
 * ICU's simple per-unit folding with an ASCII fast path.
 */
#include "base/text.h"

#include <unicode/uchar.h>

#include <cstdio>
#include <limits>

namespace cz {
namespace {

// Returns the code point starting at s[i] and advances i; -1 for an invalid sequence (i moves one byte).
int32_t DecodeUtf8(std::string_view s, size_t& i) {
  // The caller must guarantee i < s.size().
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  int32_t cp = 0, min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    ++i;
    return -1;
  }
  // Catches a sequence truncated by the end of the input.
  if (i + len > s.size()) {
    ++i;
    return -1;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms, values past U+10FFFF and encoded surrogates. For example, C0 80
  // decodes to 0, below the two-byte minimum of 0x80, so it fails and i advances one byte.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return -1;
  }
  i += len;
  return cp;
}

// Expects a code point no greater than 0x10FFFF. Example: 0xE9 gives C3 A9.
void AppendUtf8(std::string& out, int32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::u16string FromUtf8(std::string_view s, bool escapeBytes) {
  // Never more units than bytes, so the text is written in place and cut to size at the end.
  std::u16string out(s.size(), u'\0');
  char16_t* p = out.data();
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      *p++ = b;
      ++i;
      continue;
    }
    // Each failing byte yields one unit. With escapeBytes, byte b becomes 0xDC00+b, so 0xFF
    // becomes 0xDCFF; otherwise it becomes U+FFFD. The lead byte is kept in start because
    // DecodeUtf8 has already advanced i.
    const size_t start = i;
    int32_t cp = DecodeUtf8(s, i);
    // Supplementary code points split into a surrogate pair, the only case that produces two
    // units, and from four bytes.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      *p++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *p++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else if (cp >= 0) {
      *p++ = static_cast<char16_t>(cp);
    } else {
      *p++ = escapeBytes ? static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(s[start])) : u'\uFFFD';
    }
  }
  out.resize(static_cast<size_t>(p - out.data()));
  return out;
}

std::string ToUtf8(std::u16string_view s, bool unescapeBytes) {
  std::string out;
  // Only a size hint: a unit can need up to three bytes, and the string grows as needed.
  out.reserve(s.size() + s.size() / 2);
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    // Combines a high surrogate followed by a low one; for example, D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // Only units 0xDC80–0xDCFF, the ones FromUtf8 escapes, turn back into their raw byte; any
      // other lone surrogate becomes U+FFFD.
      if (unescapeBytes && c >= 0xDC80 && c <= 0xDCFF) out.push_back(static_cast<char>(c - 0xDC00));
      else AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) { return FromUtf8(utf8, false); }
std::string Utf16ToUtf8(std::u16string_view utf16) { return ToUtf8(utf16, false); }
std::u16string PathFromNative(std::string_view bytes) { return FromUtf8(bytes, true); }
std::string NativePath(std::u16string_view path) { return ToUtf8(path, true); }

// An odd final byte is dropped; bytes 41 00 give u'A'.
std::u16string Utf16FromLittleEndian(std::string_view bytes) {
  std::u16string out(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return out;
}

void AppendUtf16LittleEndian(std::string& out, std::u16string_view text) {
  out.reserve(out.size() + text.size() * 2);
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
}

// Applies the decoder's strict rules; empty input counts as valid.
bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    if (DecodeUtf8(bytes, i) < 0) return false;
  }
  return true;
}

bool IsAscii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// A lone surrogate is not a code point and stays as it is. A fold that would leave the BMP is
// ignored, so the result stays one unit.
char16_t FoldCase(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const UChar32 f = u_foldCase(c, U_FOLD_CASE_DEFAULT);
  return f <= 0xFFFF ? static_cast<char16_t>(f) : c;
}

std::u16string FoldCase(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out) c = FoldCase(c);
  return out;
}

// Compares unit by unit with simple folding, so strings of different length are never equal. The
// raw comparison skips the ICU call for units that already match.
bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

bool StartsWithNoCase(std::u16string_view s, std::u16string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::u16string_view s, std::u16string_view suffix) {
  return s.size() >= suffix.size() && EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

// Only A–Z are folded; bytes 0x80 and above must match exactly.
bool EqualsNoCaseAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

// Skips leading spaces, tabs and line breaks, takes one sign, then reads digits up to the first
// non-digit; no digits gives 0. Example: "  42abc" gives 42.
int32_t ParseLeadingInt(std::u16string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\r' || s[i] == u'\n')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  int64_t value = 0;
  // Capping at 2^31 keeps value from overflowing and lets the negative side reach INT32_MIN:
  // "-99999999999" gives -2147483648, while the same digits without a sign clamp to 2147483647.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
    value = std::min<int64_t>(value * 10 + (s[i] - u'0'), kLimit);
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

std::u16string IntToText(int64_t value) {
  const std::string s = std::to_string(value);
  // to_string yields only ASCII, so widening each char gives the same text.
  return std::u16string(s.begin(), s.end());
}

// Escapes the UTF-8 bytes, so non-ASCII text stays raw UTF-8 inside the quotes, and lone
// surrogates arrive as U+FFFD.
std::string QuoteJson(std::u16string_view text) {
  std::string out = "\"";
  for (const unsigned char c : Utf16ToUtf8(text)) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace cz
