// cadenzo-cli: the program's features from the command line.
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/verbs.h"
#include "platform/codepage.h"
#include "platform/text.h"
#include "settings/settings_keys.h"

namespace cz::cli {
namespace {

const Verb kVerbs[] = {
    {"config", "config get SECTION KEY [--ini FILE]\n       cadenzo-cli config set SECTION KEY VALUE [--int] [--ini FILE]",
     "read or write a setting of the program (or of an INI file)", {"--int"}, RunConfig},
    {"error", "error CODE", "print the message of a result code", {}, RunError},
};

void PrintHelp(std::FILE* to) {
  std::fprintf(to, "Cadenzo %s, the lyrics-aware music player, from the command line.\n\nUsage:\n", CADENZO_VERSION);
  for (const auto& v : kVerbs) std::fprintf(to, "  cadenzo-cli %s\n      %s\n", v.usage, v.summary);
  std::fprintf(to,
               "\n  cadenzo-cli --help | --version\n\n"
               "Exit status: 0 success, 1 failure (the message on standard error), 2 bad usage.\n"
               "Files live in $CADENZO_HOME (default ~/.local/share/cadenzo).\n");
}

}  // namespace

int Fail(const std::u16string& message) { return Fail(Utf16ToUtf8(message)); }

int Fail(const std::string& message) {
  std::fprintf(stderr, "cadenzo-cli: %s\n", message.c_str());
  return kExitFailure;
}

int Main(int argc, char** argv) {
  if (argc < 2) {
    PrintHelp(stderr);
    return kExitUsage;
  }
  const std::string verbName = argv[1];
  if (verbName == "--help" || verbName == "-h" || verbName == "help") {
    PrintHelp(stdout);
    return kExitOk;
  }
  if (verbName == "--version") {
    std::printf("cadenzo-cli %s\n", CADENZO_VERSION);
    return kExitOk;
  }
  for (const auto& verb : kVerbs) {
    if (verbName != verb.name) continue;
    try {
      CliArgs args(std::vector<std::string>(argv + 2, argv + argc), verb.flags);
      SetSystemCodePage(GetSetting(AppSettings(), keys::kSystemCodePage));
      return verb.run(args);
    } catch (const UsageError& e) {
      std::fprintf(stderr, "cadenzo-cli: %s\nUsage: cadenzo-cli %s\n", e.message.c_str(), verb.usage);
      return kExitUsage;
    }
  }
  std::fprintf(stderr, "cadenzo-cli: unknown verb '%s' (see cadenzo-cli --help)\n", verbName.c_str());
  return kExitUsage;
}

}  // namespace cz::cli

int main(int argc, char** argv) { return cz::cli::Main(argc, argv); }
