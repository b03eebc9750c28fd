// The verbs of cadenzo-cli. Each lives in its own file and is listed in main.cpp.
#pragma once
#include "cli/cli_args.h"

namespace cz::cli {

struct Verb {
  const char* name;
  const char* usage;    // the words after "cadenzo-cli"
  const char* summary;  // one line for --help
  std::vector<std::string> flags;
  int (*run)(const CliArgs& args);
};

int RunConfig(const CliArgs& args);
int RunError(const CliArgs& args);

// Prints a failure the way every verb does: the message on standard error; returns kExitFailure.
int Fail(const std::u16string& message);
int Fail(const std::string& message);

}  // namespace cz::cli
