/*
 * Parses and evaluates layout formulas and folds their trailing constants. Tokenize turns the text
 * into numbers, one-letter variables and operators between begin and end markers. EvaluateText
 * runs these tokens through an operator-precedence parser with an operator stack and an operand
 * stack; two priority tables decide when to reduce. SetText works on the raw characters instead,
 * scanning back from the end for a run of signed numbers it can sum. Both use ReadNumber and the
 * same wrapping arithmetic, so sums made while folding wrap the way evaluation does.
 */
#include "skin/formula.h"

#include <unicode/uchar.h>

#include <limits>
#include <vector>

namespace cz {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
// ICU's u_isalpha takes any alphabetic code point, not only w and h; a letter missing from the
// table fails later, in Resolve.
bool IsLetter(char16_t c) { return u_isalpha(c); }

// Reads the digits at s[i] (there is at least one), saturating at 2147483647; i moves past them.
int32_t ReadNumber(std::u16string_view s, size_t& i) {
  int32_t n = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    const int32_t d = s[i] - u'0';
    // The comparison comes before the multiplication, so n * 10 + d never overflows. For
    // "2147483648" the last step has n = 214748364 and d = 8; since (kMax - 8) / 10 = 214748363 <
    // n, n becomes kMax and stays there for any further digits.
    n = n > (kMax - d) / 10 ? kMax : n * 10 + d;
  }
  return n;
}

// 32-bit arithmetic that wraps, without undefined behaviour.
int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }
// Going through uint32_t makes overflow wrap modulo 2^32 instead of being undefined for signed
// int; the conversion back is modular from C++20 on.
int32_t Add(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t Sub(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t Mul(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
// kMin / -1 would overflow; kMin is what the wrapping result would be. The caller rejects b == 0.
int32_t Div(int32_t a, int32_t b) { return a == kMin && b == -1 ? kMin : a / b; }  // b != 0

std::u16string NumberText(int32_t n, bool withPlus) {
  // withPlus adds a plus sign only for positive numbers; a negative one brings its own minus.
  const std::string s = (withPlus && n > 0 ? "+" : "") + std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

// Tokens: the operators are their characters; begin and end are markers.
enum class Kind : uint8_t { Number, Variable, Op, Begin, End };
struct Token {
  Kind kind;
  char16_t op = 0;     // Op: one of ( ) * + - /;  Variable: the letter
  int32_t number = 0;  // Number
};

// Letters become single-letter variables, so "wh" is two operands in a row and fails in
// EvaluateText; the begin and end markers let both ends be handled by the priority rules.
bool Tokenize(std::u16string_view s, std::vector<Token>& tokens) {
  if (s.empty()) return false;
  tokens.push_back({Kind::Begin});
  for (size_t i = 0; i < s.size();) {
    const char16_t c = s[i];
    if (IsDigit(c)) {
      // ReadNumber moves i past the digits itself, hence the continue that skips ++i.
      tokens.push_back({Kind::Number, 0, ReadNumber(s, i)});
      continue;
    }
    if (c == u'(' || c == u')' || c == u'*' || c == u'+' || c == u'-' || c == u'/') tokens.push_back({Kind::Op, c});
    else if (IsLetter(c)) tokens.push_back({Kind::Variable, c});
    else if (!IsBlank(c)) return false;
    ++i;
  }
  tokens.push_back({Kind::End});
  return true;
}

// Compared against ArrivingPriority of the incoming token. The stack's + (2) beats an arriving +
// (1), so equal levels reduce from the left. "(" arrives at 7, above everything, but sits at 0 on
// the stack, so everything after it is pushed until ")" or end (0) meets it as an equal.
int StackPriority(const Token& t) {
  if (t.kind != Kind::Op) return 0;  // begin
  switch (t.op) {
    case u'+':
    case u'-':
      return 2;
    case u'*':
    case u'/':
      return 4;
    case u')':
      return 6;
    default:
      return 0;  // (
  }
}

int ArrivingPriority(const Token& t) {
  if (t.kind != Kind::Op) return 0;  // end
  switch (t.op) {
    case u'+':
    case u'-':
      return 1;
    case u'*':
    case u'/':
      return 3;
    case u'(':
      return 7;
    default:
      return 0;  // )
  }
}

// A table ends at the first letter 0, so entries after it are never read.
bool Resolve(const Token& operand, std::span<const FormulaVar> vars, int32_t& value) {
  if (operand.kind == Kind::Number) {
    value = operand.number;
    return true;
  }
  for (const FormulaVar& v : vars) {
    if (v.letter == 0) break;
    if (v.letter == static_cast<int32_t>(operand.op)) {
      value = v.value;
      return true;
    }
  }
  return false;
}

}  // namespace

CFormula::~CFormula() = default;

// Only the trailing run is folded. For "w-100+20" the scan back stops at w, the boundary; step 4
// sums -100 and +20 to -80, and step 5 writes "w" + "-80" = "w-80".
void CFormula::SetText(std::u16string_view text) {
  text_.assign(text);
  const std::u16string_view s = text_;
  // 1. The tail: back over digits, blanks, signs; the character that stops the scan is the boundary.
  size_t start = s.size();
  while (start > 0 && (IsDigit(s[start - 1]) || IsBlank(s[start - 1]) || s[start - 1] == u'+' || s[start - 1] == u'-'))
    --start;
  const bool hasBoundary = start > 0;
  const char16_t boundary = hasBoundary ? s[start - 1] : 0;
  size_t i = start;
  auto skipBlanks = [&] {
    while (i < s.size() && IsBlank(s[i])) ++i;
  };
  // 2. After "*" or "/" the first number belongs to that operator.
  if (boundary == u'*' || boundary == u'/') {
    skipBlanks();
    if (i == s.size() || !IsDigit(s[i])) return;
    ReadNumber(s, i);
    start = i;
  }
  // 3. With no boundary the first number starts the sum.
  int32_t sum = 0;
  // No boundary means the whole text is digits, blanks and signs, such as "10 + 20"; it must open
  // with a digit, so "-5" is kept as it is.
  if (!hasBoundary) {
    skipBlanks();
    if (i == s.size() || !IsDigit(s[i])) return;
    sum = ReadNumber(s, i);
  }
  // 4. Signed numbers; anything else leaves the text as it is.
  while (true) {
    skipBlanks();
    if (i == s.size()) break;
    const char16_t sign = s[i];
    // Any other character, such as the second number in "w-1 2", leaves the text as given.
    if (sign != u'+' && sign != u'-') return;
    ++i;
    skipBlanks();
    if (i == s.size() || !IsDigit(s[i])) return;
    const int32_t n = ReadNumber(s, i);
    sum = sign == u'+' ? Add(sum, n) : Sub(sum, n);
  }
  // 5. Cut the tail off and put the sum back.
  if (s.size() - start < 2) return;
  if (sum == kMin) return;            // "-2147483648" would read back as -2147483647
  if (start == 0 && sum < 0) return;  // "-5" has no value; "0-5" has
  std::u16string folded(s.substr(0, start));
  // With nothing before the tail the sum is the whole text, even zero ("5-5" becomes "0"); after a
  // prefix a zero sum is dropped ("w+5-5" becomes "w").
  if (folded.empty()) folded = NumberText(sum, false);
  else if (sum != 0) folded += NumberText(sum, true);
  text_ = std::move(folded);
}

bool CFormula::Evaluate(std::span<const FormulaVar> vars, int32_t& value) const {
  return EvaluateText(text_, vars, value);
}

bool CFormula::EvaluateText(std::u16string_view text, std::span<const FormulaVar> vars, int32_t& value) {
  std::vector<Token> tokens;
  if (!Tokenize(text, tokens)) return false;
  // The begin marker heads the operator stack; when end meets it (both at priority 0) the result
  // is read.
  std::vector<Token> operators{tokens.front()};  // begin
  std::vector<Token> operands;
  bool previousWasOperand = false;
  // For "2+3*4", + and * are pushed (1 > 0, 3 > 2); end then reduces 3*4 = 12 and 2+12 = 14, and
  // begin meeting end returns 14.
  for (size_t k = 1; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    if (t.kind == Kind::Number || t.kind == Kind::Variable) {
      // Two operands in a row, as in "2 3", fail here rather than one being dropped.
      if (previousWasOperand) return false;
      operands.push_back(t);
      previousWasOperand = true;
      continue;
    }
    previousWasOperand = false;
    while (true) {
      const Token& top = operators.back();
      const int stack = StackPriority(top);
      const int arriving = ArrivingPriority(t);
      if (stack < arriving) {
        operators.push_back(t);
        break;
      }
      if (stack > arriving) {
        // An operator missing a side, as in "-5" or "2+", leaves one operand here; there is no
        // unary minus.
        if (operands.size() < 2) return false;
        int32_t a = 0, b = 0;
        // Variables stay tokens until an operator uses them; the result then replaces the left
        // operand as a number.
        if (!Resolve(operands[operands.size() - 2], vars, a) || !Resolve(operands.back(), vars, b)) return false;
        int32_t r = 0;
        switch (top.op) {
          case u'+':
            r = Add(a, b);
            break;
          case u'-':
            r = Sub(a, b);
            break;
          case u'*':
            r = Mul(a, b);
            break;
          case u'/':
            if (b == 0) return false;
            r = Div(a, b);
            break;
          default:
            return false;
        }
        operands.pop_back();
        operands.back() = Token{Kind::Number, 0, r};
        operators.pop_back();
        continue;
      }
      // Equal priorities.
      if (top.kind == Kind::Op && top.op == u'(') {
        operators.pop_back();
        if (t.kind == Kind::Op) break;  // ")" consumed; end stays and is compared again
        continue;
      }
      if (top.kind == Kind::Begin) {
        // Begin meets end, or an unmatched ")": exactly one operand must remain, and "()" leaves
        // none.
        if (operands.size() != 1) return false;
        int32_t result = 0;
        if (!Resolve(operands.front(), vars, result)) return false;
        value = result;
        return true;
      }
      return false;
    }
  }
  return false;  // not reached: end always meets begin
}

}  // namespace cz
