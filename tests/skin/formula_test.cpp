// Layout formulas.
#include "skin/formula.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <random>

#include "base/text.h"

namespace cz {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

std::optional<int32_t> Eval(std::u16string_view text, int32_t w = 240, int32_t h = 320) {
  CFormula f;
  f.SetText(text);
  int32_t value = 12345;
  if (f.Evaluate(w, h, value)) return value;
  EXPECT_EQ(value, 12345) << "a failed evaluation leaves the value untouched";
  return std::nullopt;
}

// The Part's expressions with w = 240 and h = 320; nullopt = the evaluation fails.
TEST(Formula, ThePartsTable) {
  struct Case {
    const char16_t* text;
    std::optional<int32_t> value;
  };
  const Case cases[] = {
      {u"w-10", 230},
      {u"(w-100)/2", 70},
      {u"h/3*2", 212},  // left to right for equal priority
      {u"w-(h-300)", 220},
      {u"7/2", 3},
      {u"(0-7)/2", -3},  // truncation toward zero
      {u"w/0", std::nullopt},
      {u"-5", std::nullopt},  // no unary minus
      {u"0-5", -5},
      {u"w h", std::nullopt},  // two operands in a row
      {u"1 2", std::nullopt},
      {u"x+1", std::nullopt},  // not in the window's table
      {u"(w-10", 230},         // closed at the end
      {u"", std::nullopt},
      {u"w.5", std::nullopt},
      {u"w,5", std::nullopt},
      {u"50%", std::nullopt},
      {u"5+", std::nullopt},
      // More of the same rules.
      {u"w", 240},
      {u"h", 320},
      {u" \tw - 10\t", 230},
      {u"w-100+20", 160},
      {u"10 + 20", 30},
      {u"2+3*4", 14},
      {u"(2+3)*4", 20},
      {u"w*h", 76800},
      {u"w-h", -80},
      {u"h-w-10", 70},  // left to right
      {u"100/7/2", 7},
      {u"((w))", 240},
      {u"(((w-40)/2)+1)", 101},
      {u"w)", 240},  // an unmatched ")" ends the expression with the value so far
      {u"w-10)*1000", 230},
      {u"w)h", 240},
      {u"()", std::nullopt},
      {u"(", std::nullopt},
      {u")", std::nullopt},
      {u"+", std::nullopt},
      {u"*5", std::nullopt},
      {u"5*", std::nullopt},
      {u"w--5", std::nullopt},
      {u"w(h)", std::nullopt},  // two operands
      {u"(w)h", std::nullopt},
      {u"wh", std::nullopt},  // two letters are two variables
      {u"W", std::nullopt},   // letters are exact
      {u"w/(h-h)", std::nullopt},
      {u"0/0", std::nullopt},
      {u"0/5", 0},
      {u"w\u00E4", std::nullopt},  // a letter, so a variable, and not in the table
      {u"\u0661", std::nullopt},   // Arabic-Indic digit one: not a digit here
      {u"w\n", std::nullopt},      // only spaces and tabs separate tokens
      {u"007", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.value) << U8(c.text);
}

TEST(Formula, FoldingTheConstantTail) {
  struct Case {
    const char16_t* text;
    const char16_t* stored;
  };
  const Case cases[] = {
      {u"w-100+20", u"w-80"},
      {u"w - 10", u"w-10"},
      {u"w+5-5", u"w"},
      {u"w   ", u"w"},
      {u"100", u"100"},
      {u"5+", u"5+"},  // a sign with no number after it: unchanged
      {u"10 + 20", u"30"},
      {u"(w-100)/2", u"(w-100)/2"},
      {u"w*2", u"w*2"},
      {u"w*2+3-1", u"w*2+2"},  // the number after "*" belongs to it
      {u"w/2-100+20", u"w/2-80"},
      {u"w/ 2 - 1", u"w/ 2-1"},  // blanks before the tail stay
      {u"w*-2", u"w*-2"},        // no digit after "*": unchanged
      {u"w+1 2", u"w+1 2"},      // two numbers in a row: unchanged, and it fails
      {u"w 5", u"w 5"},
      {u"w ", u"w "},  // a tail of one character is left
      {u"7", u"7"},
      {u"0-5", u"0-5"},  // "-5" would have no value
      {u"5-5", u"0"},
      {u"+5", u"+5"},  // no number first: unchanged, and it fails
      {u"-5", u"-5"},
      {u"(w-10)-5+5", u"(w-10)"},
      {u"(5+3", u"(5+3"},
      {u"h-w-5+5", u"h-w"},
      {u"w+99999999999", u"w+2147483647"},  // saturated, as the evaluation reads it
      {u"w-99999999999", u"w-2147483647"},
      {u"2147483647+1", u"2147483647+1"},  // the sum -2147483648 is not readable back
      {u"w-2147483647-1", u"w-2147483647-1"},
      {u"w-80", u"w-80"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    CFormula f(c.text);
    EXPECT_EQ(f.GetText(), c.stored) << U8(c.text);
    CFormula again(f.GetText());
    EXPECT_EQ(again.GetText(), f.GetText()) << "folding twice changes nothing: " << U8(c.text);
  }
  EXPECT_EQ(Eval(u"5+"), std::nullopt);
}

TEST(Formula, ArithmeticWrapsAndNumbersSaturate) {
  EXPECT_EQ(Eval(u"2147483647+1"), kMin);
  EXPECT_EQ(Eval(u"0-2147483647-1"), kMin);
  EXPECT_EQ(Eval(u"0-2147483647-2"), kMax);
  EXPECT_EQ(Eval(u"w*h", 65536, 65536), 0);
  EXPECT_EQ(Eval(u"w*h", 46341, 46341), static_cast<int32_t>(46341u * 46341u));
  EXPECT_EQ(Eval(u"w*h", kMin, -1), kMin);
  EXPECT_EQ(Eval(u"w/h", kMin, -1), kMin);  // the most negative number divided by -1
  EXPECT_EQ(Eval(u"w/h", kMin, 1), kMin);
  EXPECT_EQ(Eval(u"(0-2147483647-1)/(0-1)"), kMin);
  EXPECT_EQ(Eval(u"w-h", kMin, 1), kMax);
  EXPECT_EQ(Eval(u"w+h", kMax, kMax), -2);
  EXPECT_EQ(Eval(u"w/h", 5, 0), std::nullopt);
  EXPECT_EQ(Eval(u"99999999999999999999999999"), kMax);
  EXPECT_EQ(Eval(u"2147483648"), kMax);
  EXPECT_EQ(Eval(u"2147483647"), kMax);
  EXPECT_EQ(Eval(u"w-99999999999"), 240 - kMax);
  EXPECT_EQ(Eval(std::u16string(100000, u'9')), kMax);  // absurdly long: saturates, stays fast
  EXPECT_EQ(Eval(u"w+" + std::u16string(100000, u'0') + u"1"), 241);
}

TEST(Formula, LongAndDeepTextsNeedNoRecursion) {
  const std::u16string deep = std::u16string(200000, u'(') + u"w-1" + std::u16string(200000, u')');
  EXPECT_EQ(Eval(deep), 239);
  std::u16string sum = u"w";
  for (int i = 0; i < 100000; ++i) sum += u"*1";
  EXPECT_EQ(Eval(sum), 240);
  EXPECT_EQ(Eval(std::u16string(100000, u'(')), std::nullopt);
}

TEST(Formula, VariableTables) {
  CFormula f(u"a+b*c");
  const FormulaVar vars[] = {{u'a', 1}, {u'b', 2}, {u'c', 3}, {0, 0}, {u'd', 4}};
  int32_t v = 0;
  ASSERT_TRUE(f.Evaluate(vars, v));
  EXPECT_EQ(v, 7);
  CFormula g(u"d");
  EXPECT_FALSE(g.Evaluate(vars, v));  // the table ends at letter 0
  const FormulaVar noEnd[] = {{u'd', 4}};
  EXPECT_TRUE(g.Evaluate(noEnd, v));  // or at the end of the span
  EXPECT_EQ(v, 4);
  const FormulaVar nonAscii[] = {{0x00E4, 9}, {0, 0}};
  CFormula h(u"\u00E4*2");
  EXPECT_TRUE(h.Evaluate(nonAscii, v));
  EXPECT_EQ(v, 18);
  EXPECT_FALSE(CFormula(u"w").Evaluate(std::span<const FormulaVar>(), v));
}

TEST(Formula, FoldingKeepsTheValueOfRandomExpressions) {
  std::mt19937 rng(7);
  const char16_t pieces[] = {u'w', u'h', u'1', u'0', u'7', u'+', u'-', u'*', u'/', u'(', u')', u' ', u'9'};
  const FormulaVar vars[] = {{u'w', 240}, {u'h', -320}, {0, 0}};
  int folded = 0;
  for (int n = 0; n < 20000; ++n) {
    std::u16string text;
    const int len = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < len; ++i) text += pieces[rng() % std::size(pieces)];
    CFormula f(text);
    if (f.GetText() != text) ++folded;
    int32_t a = 0, b = 0;
    const bool okA = CFormula::EvaluateText(text, vars, a);
    const bool okB = f.Evaluate(vars, b);
    ASSERT_EQ(okA, okB) << U8(text) << " -> " << U8(f.GetText());
    if (okA) {
      ASSERT_EQ(a, b) << U8(text) << " -> " << U8(f.GetText());
    }
  }
  EXPECT_GT(folded, 100);
}

}  // namespace
}  // namespace cz
