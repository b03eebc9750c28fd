// cadenzo-cli: the program's features from the command line.
#include <algorithm>
#include <cstdio>

#include "cli/verbs.h"
#include "platform/codepage.h"
#include "base/text.h"
#include "settings/settings_keys.h"

namespace cz::cli {
namespace {

// A function-local static exists from first use, so the VerbRegistration objects of other files
// can add to it during static initialisation in any order.
std::vector<Verb>& Registry() {
  static std::vector<Verb> verbs;
  return verbs;
}

void PrintHelp(std::FILE* to) {
  std::fprintf(to, "Cadenzo %s, the lyrics-aware music player, from the command line.\n\nUsage:\n", CADENZO_VERSION);
  // One entry per registered verb, in name order.
  for (const auto& v : Verbs()) std::fprintf(to, "  cadenzo-cli %s\n      %s\n", v.usage.c_str(), v.summary.c_str());
  std::fprintf(to,
               "  cadenzo-cli --help | --version\n\n"
               "Exit status: 0 success, 1 failure (the message on standard error), 2 bad usage.\n"
               "The program's files live in $CADENZO_HOME (default ~/.local/share/cadenzo).\n");
}

// The verb named by the first one or two words; words used is set to how many.
const Verb* FindVerb(int argc, char** argv, int& wordsUsed) {
  // Two-word names are tried first, so "lyrics dump" is found before any one-word verb "lyrics";
  // argc > 2 keeps argv[2] in range.
  for (const auto& v : Verbs()) {
    if (argc > 2 && v.name == std::string(argv[1]) + " " + argv[2]) {
      wordsUsed = 2;
      return &v;
    }
  }
  for (const auto& v : Verbs()) {
    if (v.name == argv[1]) {
      wordsUsed = 1;
      return &v;
    }
  }
  return nullptr;
}

}  // namespace

VerbRegistration::VerbRegistration(Verb verb) {
  auto& verbs = Registry();
  verbs.push_back(std::move(verb));
  // Sorting after each insert keeps the list in name order whatever order the registrations run
  // in.
  std::sort(verbs.begin(), verbs.end(), [](const Verb& a, const Verb& b) { return a.name < b.name; });
}

const std::vector<Verb>& Verbs() { return Registry(); }

int Fail(const std::u16string& message) { return Fail(Utf16ToUtf8(message)); }

// Returns kExitFailure, so a verb can end with return Fail(...).
int Fail(const std::string& message) {
  std::fprintf(stderr, "cadenzo-cli: %s\n", message.c_str());
  return kExitFailure;
}

int Main(int argc, char** argv) {
  // No verb at all prints help to standard error and exits with the usage status.
  if (argc < 2) {
    PrintHelp(stderr);
    return kExitUsage;
  }
  const std::string first = argv[1];
  if (first == "--help" || first == "-h" || first == "help") {
    PrintHelp(stdout);
    return kExitOk;
  }
  if (first == "--version") {
    std::printf("cadenzo-cli %s\n", CADENZO_VERSION);
    return kExitOk;
  }
  int used = 0;
  const Verb* verb = FindVerb(argc, argv, used);
  if (!verb) {
    std::fprintf(stderr, "cadenzo-cli: unknown verb '%s' (see cadenzo-cli --help)\n", first.c_str());
    return kExitUsage;
  }
  try {
    // Only the words after the verb's name reach the verb; verb->flags lists its options that
    // stand alone without a value, such as --allow-loss.
    CliArgs args(std::vector<std::string>(argv + 1 + used, argv + argc), verb->flags);
    // The system code page comes from the settings before the verb runs, so every verb reads text
    // with it.
    SetSystemCodePage(GetSetting(AppSettings(), keys::kSystemCodePage));
    return verb->run(args);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "cadenzo-cli: %s\nUsage: cadenzo-cli %s\n", e.message.c_str(), verb->usage.c_str());
    return kExitUsage;
  }
}

}  // namespace cz::cli

int main(int argc, char** argv) { return cz::cli::Main(argc, argv); }
