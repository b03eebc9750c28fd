// The verbs of cadenzo-cli. Each lives in its own *_verb.cpp and registers itself.
#pragma once
#include <string>
#include <vector>

#include "cli/cli_args.h"

namespace cz::cli {

struct Verb {
  std::string name;                 // one word ("error") or two ("lyrics dump")
  std::string usage;                // the words after "cadenzo-cli"
  std::string summary;              // one line for --help
  std::vector<std::string> flags;   // options without a value
  int (*run)(const CliArgs& args);  // args hold the words after the verb's name
};

// Registers a verb during static initialisation: `const VerbRegistration kVerb{{...}};`
struct VerbRegistration {
  explicit VerbRegistration(Verb verb);
};
const std::vector<Verb>& Verbs();

// Prints a failure the way every verb does: the message on standard error; returns kExitFailure.
int Fail(const std::u16string& message);
int Fail(const std::string& message);

}  // namespace cz::cli
