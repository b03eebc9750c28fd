/*
 * Implements checked printf-style formatting: FormatTo walks the format, ParseConversion reads
 * each conversion's flags, width, precision and length modifiers, and the matching argument is
 * kind-checked before it is written. Numbers are rendered by snprintf through a format rebuilt
 * from the parsed parts, while characters and text are padded here. SameConversions compares two
 * formats' conversion lists, and CStrPrintf wraps FormatTo with fixed messages for failure and
 * oversize results.
 */
#include "base/format.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/text.h"

namespace cz {
namespace {

struct Conversion {
  std::string flags;
  int width = -1;
  int precision = -1;
  char16_t conv = 0;
};

// Parses the conversion after '%' at format[i]; i ends on the conversion character.
// Returns false for a conversion this formatter does not know.
bool ParseConversion(std::u16string_view f, size_t& i, Conversion& s, std::span<const FormatArg> args, size_t& argIndex,
                     bool& argMissing) {
  // A '*' consumes the next argument, which must be an integer; its value is clamped to ±100000 so
  // it fits the int fields.
  auto takeStar = [&](int& into) {
    if (argIndex >= args.size() ||
        (args[argIndex].kind() != FormatArg::Kind::Int && args[argIndex].kind() != FormatArg::Kind::UInt)) {
      argMissing = true;
      return;
    }
    const int64_t v = args[argIndex++].AsInt();
    into = static_cast<int>(std::clamp<int64_t>(v, -100000, 100000));
  };
  for (; i < f.size() && std::u16string_view(u"-+ #0").find(f[i]) != std::u16string_view::npos; ++i)
    s.flags.push_back(static_cast<char>(f[i]));
  if (i < f.size() && f[i] == u'*') {
    takeStar(s.width);
    // A negative star width means left alignment, as in printf: -8 becomes flag '-' with width 8.
    if (s.width < 0) {
      s.flags.push_back('-');
      s.width = -s.width;
    }
    ++i;
  } else {
    for (; i < f.size() && f[i] >= u'0' && f[i] <= u'9'; ++i)
      s.width = std::min(std::max(s.width, 0) * 10 + (f[i] - u'0'), 100000);
  }
  if (i < f.size() && f[i] == u'.') {
    ++i;
    s.precision = 0;
    if (i < f.size() && f[i] == u'*') {
      takeStar(s.precision);
      ++i;
    } else {
      for (; i < f.size() && f[i] >= u'0' && f[i] <= u'9'; ++i)
        s.precision = std::min(s.precision * 10 + (f[i] - u'0'), 100000);
    }
  }
  // Length modifiers carry no meaning here: arguments know their own size.
  while (i < f.size()) {
    // I64 and I32 are checked before the single-letter set so their digits are not taken as the
    // conversion character.
    if (f.substr(i, 3) == u"I64" || f.substr(i, 3) == u"I32") {
      i += 3;
      continue;
    }
    if (std::u16string_view(u"hlLqjztwI").find(f[i]) != std::u16string_view::npos) {
      ++i;
      continue;
    }
    break;
  }
  if (i >= f.size()) return false;
  s.conv = f[i];
  // 'n' is not in the list, so %n makes the call fail.
  return std::u16string_view(u"diouxXcCsSfFeEgGaAp").find(s.conv) != std::u16string_view::npos;
}

void Pad(std::u16string& out, std::u16string_view body, const Conversion& s) {
  const size_t width = s.width > 0 ? static_cast<size_t>(s.width) : 0;
  const bool left = s.flags.find('-') != std::string::npos;
  // Padding is always spaces, on the left unless '-' was given; the '0' flag has no effect here.
  if (!left && body.size() < width) out.append(width - body.size(), u' ');
  out.append(body);
  if (left && body.size() < width) out.append(width - body.size(), u' ');
}

// Numbers go through the C library with a format this code built itself.
void AppendNumber(std::u16string& out, const Conversion& s, const char* length, const auto value) {
  std::string fmt = "%" + s.flags;
  if (s.width >= 0) fmt += std::to_string(s.width);
  if (s.precision >= 0) fmt += "." + std::to_string(s.precision);
  fmt += length;
  fmt.push_back(static_cast<char>(s.conv));
  char small[128];
  // The result goes to the 128-byte buffer first; a longer one is printed again into a buffer of
  // the exact size n+1.
  int n = std::snprintf(small, sizeof small, fmt.c_str(), value);
  if (n < 0) return;
  if (static_cast<size_t>(n) < sizeof small) {
    out.append(small, small + n);
    return;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), fmt.c_str(), value);
  out.append(big.begin(), big.begin() + n);
}

}  // namespace

bool FormatTo(std::u16string& out, std::u16string_view f, std::span<const FormatArg> args) {
  size_t argIndex = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != u'%') {
      out.push_back(f[i]);
      continue;
    }
    if (++i >= f.size()) return false;
    if (f[i] == u'%') {
      out.push_back(u'%');
      continue;
    }
    Conversion s;
    bool argMissing = false;
    if (!ParseConversion(f, i, s, args, argIndex, argMissing) || argMissing) return false;
    // The conversion needs one more argument; running out fails the call.
    if (argIndex >= args.size()) return false;
    const FormatArg& a = args[argIndex++];
    using K = FormatArg::Kind;
    switch (s.conv) {
      case u'd':
      case u'i':
        if (a.kind() != K::Int && a.kind() != K::UInt) return false;
        AppendNumber(out, s, "ll", static_cast<long long>(a.AsInt()));
        break;
      case u'o':
      case u'u':
      case u'x':
      case u'X':
        if (a.kind() != K::Int && a.kind() != K::UInt) return false;
        // A value of -1 with %x prints ffffffff, its 32 bits; a negative value below INT32_MIN
        // keeps all 64 bits.
        AppendNumber(out, s, "ll",
                     static_cast<unsigned long long>(
                         a.kind() == K::Int && a.AsInt() >= INT32_MIN && a.AsInt() < 0
                             ? static_cast<uint32_t>(a.AsInt())  // a negative int prints as its 32 bits
                             : a.AsUInt()));
        break;
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
      case u'a':
      case u'A':
        if (a.kind() != K::Double) return false;
        AppendNumber(out, s, "", a.AsDouble());
        break;
      case u'c':
      case u'C': {
        if (a.kind() != K::Int && a.kind() != K::UInt) return false;
        // Only the low 16 bits of the value become the character.
        const char16_t c = static_cast<char16_t>(a.AsUInt());
        Pad(out, std::u16string_view(&c, 1), s);
        break;
      }
      case u's':
      case u'S': {
        std::u16string converted;
        std::u16string_view text;
        if (a.kind() == K::Text16) {
          text = a.IsNull() ? std::u16string_view(u"(null)") : a.Text16();
        } else if (a.kind() == K::Text8) {
          converted = a.IsNull() ? u"(null)" : Utf8ToUtf16(a.Text8());
          text = converted;
        } else {
          return false;
        }
        // Precision cuts the text to that many UTF-16 units: %.3s of "abcdef" gives "abc".
        if (s.precision >= 0 && text.size() > static_cast<size_t>(s.precision)) text = text.substr(0, s.precision);
        Pad(out, text, s);
        break;
      }
      case u'p':
        if (a.kind() != K::Pointer) return false;
        AppendNumber(out, s, "", a.Pointer());
        break;
      default:
        return false;
    }
  }
  return true;
}

bool SameConversions(std::u16string_view a, std::u16string_view b) {
  auto conversions = [](std::u16string_view f) {
    std::u16string list;
    for (size_t i = 0; i < f.size(); ++i) {
      if (f[i] != u'%') continue;
      // A trailing lone '%' is recorded as '!', so it differs from any format that lacks one.
      if (++i >= f.size()) {
        list.push_back(u'!');
        break;
      }
      if (f[i] == u'%') continue;
      size_t j = i;
      while (j < f.size() && std::u16string_view(u"-+ #0123456789.*hlLqjztwI").find(f[j]) != std::u16string_view::npos)
        ++j;
      // Each entry is the whole spec with its flags and width, so "%5d of %s" lists "5d|s|" and
      // does not match "%d of %s".
      list.append(f.substr(i, (j < f.size() ? j + 1 : j) - i));
      list.push_back(u'|');
      i = j;
    }
    return list;
  };
  return conversions(a) == conversions(b);
}

void CStrPrintf::Build(std::u16string_view format, std::span<const FormatArg> args) {
  if (!FormatTo(text_, format, args)) {
    text_ = u"CStrPrintf format, Exception catched!";
    return;
  }
  // A result of kMaxChars or more characters is replaced by the fixed message.
  if (text_.size() >= kMaxChars) text_ = u"Insufficient log buffer space!";
}

}  // namespace cz
