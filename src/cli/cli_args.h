// The command line of one verb: positional words and --options.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace cz::cli {

enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

// Thrown for bad usage; main prints the message and the verb's usage and exits with 2.
struct UsageError {
  std::string message;
};

class CliArgs {
 public:
  // flags: options that take no value (such as "--int").
  CliArgs(std::vector<std::string> words, std::vector<std::string> flags);

  const std::vector<std::string>& Positional() const { return positional_; }
  // Exactly n positional words, or a usage error.
  const std::vector<std::string>& Expect(size_t n) const;
  bool Flag(const std::string& name) const;
  std::optional<std::string> Option(const std::string& name) const;  // the last one given
  std::vector<std::string> Options(const std::string& name) const;   // every one, in order
  // Every option as given, in order (for verbs whose options are steps to run in turn).
  const std::vector<std::pair<std::string, std::string>>& AllOptions() const { return options_; }
  // Reports options nobody asked about.
  void CheckAllUsed(const std::vector<std::string>& known) const;

 private:
  std::vector<std::string> positional_;
  std::vector<std::pair<std::string, std::string>> options_;
};

int64_t ParseInteger(const std::string& text, const std::string& what);  // or a usage error
// The output named by "-o OUT" (which the word parser sees as two positional words, taken out of
// words here) or by "--output OUT"; nullopt when neither is given.
std::optional<std::string> TakeOutput(const CliArgs& args, std::vector<std::string>& words);
// --server's "HOST:PORT" or "[IPV6]:PORT", or a usage error.
void ParseServer(const std::string& text, std::string& host, int& port);

}  // namespace cz::cli
