// The outcome of a network step: a result code and, on failure, its text made on the thread that
// failed, so the text travels with the code to whichever thread reports it.
#pragma once
#include <string>

#include "base/result.h"

namespace cz {

struct NetResult {
  Result code = kOk;
  std::u16string text;  // empty on success

  bool Ok() const { return code == kOk; }
  static NetResult Success() { return {}; }
  // Reads the code's text now (for -1 the calling thread's last-error text).
  static NetResult Failure(Result code) { return {code, ResultText(code)}; }
};

}  // namespace cz
