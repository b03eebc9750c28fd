// printf-style formatting of wide text with checked arguments: a conversion that does not match
// its argument fails the call instead of reading the wrong thing.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace cz {

class FormatArg {
 public:
  enum class Kind { Int, UInt, Double, Text16, Text8, Pointer };

  FormatArg(int v) : kind_(Kind::Int), i_(v) {}
  FormatArg(long v) : kind_(Kind::Int), i_(v) {}
  FormatArg(long long v) : kind_(Kind::Int), i_(v) {}
  FormatArg(unsigned v) : kind_(Kind::UInt), u_(v) {}
  FormatArg(unsigned long v) : kind_(Kind::UInt), u_(v) {}
  FormatArg(unsigned long long v) : kind_(Kind::UInt), u_(v) {}
  FormatArg(char16_t v) : kind_(Kind::Int), i_(v) {}
  FormatArg(double v) : kind_(Kind::Double), d_(v) {}
  FormatArg(const char16_t* v)
      : kind_(Kind::Text16), s16_(v ? std::u16string_view(v) : std::u16string_view()), null_(!v) {}
  FormatArg(std::u16string_view v) : kind_(Kind::Text16), s16_(v) {}
  FormatArg(const std::u16string& v) : kind_(Kind::Text16), s16_(v) {}
  FormatArg(const char* v) : kind_(Kind::Text8), s8_(v ? std::string_view(v) : std::string_view()), null_(!v) {}
  FormatArg(std::string_view v) : kind_(Kind::Text8), s8_(v) {}
  FormatArg(const std::string& v) : kind_(Kind::Text8), s8_(v) {}
  FormatArg(const void* v) : kind_(Kind::Pointer), p_(v) {}

  Kind kind() const { return kind_; }
  int64_t AsInt() const { return kind_ == Kind::UInt ? static_cast<int64_t>(u_) : i_; }
  uint64_t AsUInt() const { return kind_ == Kind::UInt ? u_ : static_cast<uint64_t>(i_); }
  double AsDouble() const { return d_; }
  std::u16string_view Text16() const { return s16_; }
  std::string_view Text8() const { return s8_; }
  const void* Pointer() const { return p_; }
  bool IsNull() const { return null_; }

 private:
  Kind kind_;
  union {
    int64_t i_;
    uint64_t u_;
    double d_;
    const void* p_;
  };
  std::u16string_view s16_;
  std::string_view s8_;
  bool null_ = false;
};

// Appends the formatted text to out. Returns false (out then holds what was done so far) when a
// conversion has no argument or an argument of the wrong kind, or the format uses %n.
bool FormatTo(std::u16string& out, std::u16string_view format, std::span<const FormatArg> args);

// Formats or, on a bad argument, returns the format itself.
template <class... A>
std::u16string Format(std::u16string_view format, const A&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
  std::u16string out;
  if (!FormatTo(out, format, std::span(list, sizeof...(A)))) return std::u16string(format);
  return out;
}

// True when both formats have the same conversions in the same order. A translated format that
// fails this check must not be used with the original's arguments.
bool SameConversions(std::u16string_view a, std::u16string_view b);

// Growable formatted text: formats whole texts of up to 131071 characters; longer ones, and
// formats given bad arguments, become a fixed message.
class CStrPrintf {
 public:
  static constexpr size_t kMaxChars = 131072;

  template <class... A>
  explicit CStrPrintf(std::u16string_view format, const A&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    Build(format, std::span(list, sizeof...(A)));
  }
  const std::u16string& Text() const { return text_; }
  size_t Length() const { return text_.size(); }

 private:
  void Build(std::u16string_view format, std::span<const FormatArg> args);
  std::u16string text_;
};

}  // namespace cz
