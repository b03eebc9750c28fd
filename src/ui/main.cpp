// cadenzo: the desktop player. One per user: a later start hands its files to the running one and
// exits; the first makes the window and plays.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/instance_handover.h"
#include "ui/desktop_program.h"

namespace {

// How long a later start waits for an instance that is still starting to answer.
constexpr int kHandoverWaitMs = 5000;

// CADENZO_VERSION must be defined at build time, since this file does not define it.
void PrintHelp() {
  std::printf(
      "Cadenzo %s, the lyrics-aware music player.\n\n"
      "Usage: cadenzo [FILE|FOLDER|PLAYLIST]...\n\n"
      "Plays the files, folders and playlists (.m3u, .pls, .wpl) given, showing each song's lyrics in\n"
      "time; without any, the list of the last run comes back. One player runs per user: a later\n"
      "start hands its files to the running one, which plays them and comes to the front.\n"
      "A single .m3u becomes the current playlist. Other arguments beginning with '-' are ignored;\n"
      "after \"--\" every argument is a file.\n\n"
      "  --help      this text\n"
      "  --version   the version\n\n"
      "Files live in $CADENZO_HOME, else ~/.local/share/cadenzo/. The desktop's media controls reach\n"
      "the player over MPRIS (org.mpris.MediaPlayer2.cadenzo).\n",
      CADENZO_VERSION);
}

// Doubles the buffer from 4096 bytes until getcwd succeeds. Once a 2 MiB attempt fails (the size
// is then over 1 << 20), it gives up and returns "/".
std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  while (!::getcwd(buffer.data(), buffer.size())) {
    if (buffer.size() > (1u << 20)) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace

int main(int argc, char** argv) {
  // Skips argv[0]; only the user's arguments are checked and handed on.
  const std::vector<std::string> given(argv + 1, argv + argc);
  // Only arguments before "--" are checked for help or version, so "cadenzo -- --help" passes
  // "--help" on as a file. Help and version exit before any instance check.
  for (const std::string& a : given) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      PrintHelp();
      return 0;
    }
    if (a == "--version") {
      std::printf("cadenzo %s\n", CADENZO_VERSION);
      return 0;
    }
  }
  // Arguments are prepared together with this process's current folder before being handed to
  // whichever instance plays them.
  const std::vector<std::string> args = cz::PrepareHandedArguments(given, CurrentFolder());
  const std::string folder = cz::InstanceFolder();
  cz::InstanceClaim claim;
  // HandOverOrClaim either sends the arguments to a running player or fills claim for this
  // process, waiting up to kHandoverWaitMs for an instance that is still starting.
  switch (cz::HandOverOrClaim(folder, args, kHandoverWaitMs, claim)) {
    case cz::HandoverResult::kHandedOver:
      return 0;
    case cz::HandoverResult::kFirst:
      // Only the first instance keeps the claim, which it moves into the desktop program.
      return cz::RunDesktopProgram(argc, argv, folder, std::move(claim), args);
    case cz::HandoverResult::kNoAnswer:
      std::fprintf(stderr, "cadenzo: the running player did not answer; try again once it has started\n");
      return 1;
    case cz::HandoverResult::kTooLarge:
      std::fprintf(stderr, "cadenzo: too many or too long arguments to hand to the running player\n");
      return 1;
    case cz::HandoverResult::kFailed:
      // A failure falls through to the message after the switch, as does any value not listed.
      break;
  }
  std::fprintf(stderr, "cadenzo: can't use the folder %s for the one-player check\n", folder.c_str());
  return 1;
}
