// Layout formulas: a small integer expression over the owning window's width w and
// height h, with decimal numbers, + - * /, and parentheses; nothing else.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace cz {

// One variable: its letter (a UTF-16 code stored in 32 bits) and its value. A table ends at the
// first entry whose letter is 0 (or at the end of the span).
struct FormulaVar {
  int32_t letter;
  int32_t value;
};

// The table a skin window evaluates with: w = the client width, h = the client height.
inline std::array<FormulaVar, 3> WindowFormulaVars(int32_t width, int32_t height) {
  return {{{u'w', width}, {u'h', height}, {0, 0}}};
}

class CFormula {
 public:
  CFormula() = default;
  explicit CFormula(std::u16string_view text) { SetText(text); }
  virtual ~CFormula();

  // Stores the text with its trailing additive constants folded: "w-100+20" becomes "w-80",
  // "10 + 20" becomes "30", "w+5-5" becomes "w"; "(w-100)/2" and "w*2" stay as they are. A fold
  // that could change the value is not made (the text is kept as given): a tail that is not a
  // plain run of signed numbers, a negative sum with nothing left before it ("0-5" would become
  // "-5", which has no value), and a sum of -2147483648 (not readable back as a number).
  void SetText(std::u16string_view text);
  const std::u16string& GetText() const { return text_; }

  // True and the value, or false with value untouched: an empty text, a character that is not a
  // digit, a letter, + - * / ( ) space or tab, two operands in a row, an operator without its
  // operands (there is no unary minus), a letter missing from vars, a division by zero.
  // 32-bit arithmetic that wraps (the most negative number divided by -1 is itself); numbers longer
  // than 2147483647 read as 2147483647. An unclosed "(" is closed at the end; an unmatched ")" ends
  // the expression with the value so far. Nothing is kept between calls.
  bool Evaluate(std::span<const FormulaVar> vars, int32_t& value) const;
  bool Evaluate(int32_t width, int32_t height, int32_t& value) const {
    return Evaluate(WindowFormulaVars(width, height), value);
  }
  // The same evaluation of a text as it is, without folding (tests check that folding keeps values).
  static bool EvaluateText(std::u16string_view text, std::span<const FormulaVar> vars, int32_t& value);

 private:
  std::u16string text_;
};

}  // namespace cz
