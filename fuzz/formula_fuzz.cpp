// Layout formulas come from skin files: any text must parse and evaluate without undefined
// behaviour, and folding the constant tail (CFormula::SetText) must never change a value.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/text.h"
#include "skin/formula.h"

using namespace cz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = Utf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size));
  CFormula f(text);
  CFormula again(f.GetText());
  if (again.GetText() != f.GetText()) std::abort();  // folding twice changes nothing
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const int32_t sizes[][2] = {{240, 320}, {0, 0}, {kMin, -1}, {kMax, kMin}, {-7, 3}};
  for (const auto& s : sizes) {
    const auto vars = WindowFormulaVars(s[0], s[1]);
    int32_t a = 0x5A5A5A5A, b = 0x5A5A5A5A;
    const bool okA = CFormula::EvaluateText(text, vars, a);
    const bool okB = f.Evaluate(vars, b);
    if (okA != okB || a != b) std::abort();
  }
  return 0;
}
