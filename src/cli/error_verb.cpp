// cadenzo-cli error CODE: the message a result code shows the user.
#include <cstdio>
#include <limits>

#include "cli/verbs.h"
#include "base/text.h"
#include "base/result.h"

namespace cz::cli {
namespace {

int RunError(const CliArgs& args) {
  args.CheckAllUsed({});
  const std::string& word = args.Expect(1)[0];
  const int64_t code = ParseInteger(word, "CODE");
  if (code < std::numeric_limits<int32_t>::min() || code > std::numeric_limits<int32_t>::max())
    throw UsageError{"CODE does not fit a 32-bit integer: " + word};
  std::printf("%s\n", Utf16ToUtf8(ResultText(static_cast<Result>(code))).c_str());
  return kExitOk;
}

const VerbRegistration kError{{"error", "error CODE", "print the message of a result code", {}, RunError}};

}  // namespace
}  // namespace cz::cli
