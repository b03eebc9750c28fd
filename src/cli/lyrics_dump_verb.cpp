// cadenzo-cli lyrics dump: a lyrics file as the program reads it, after optional edits, as JSON.
#include <cstdio>

#include "cli/lyrics_cli.h"
#include "cli/song_lyrics_cli.h"
#include "cli/verbs.h"
#include "base/text.h"

namespace cz::cli {
namespace {

// "A:B:C" as whole numbers; count is how many parts are expected.
std::vector<int32_t> SplitNumbers(const std::string& text, size_t count, const std::string& what) {
  // Splits at each colon and parses every piece, so the result holds one number per piece; with
  // the count check below, "3:1:1500" and a count of 3 give {3, 1, 1500}, while "3:1" gives two
  // parts and throws.
  std::vector<int32_t> parts;
  size_t start = 0;
  while (true) {
    const size_t colon = text.find(':', start);
    // On the last piece colon is npos, so colon - start is huge and substr takes the rest of the
    // text.
    parts.push_back(ParseInt32(text.substr(start, colon - start), what));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (parts.size() != count) throw UsageError{what + " has the wrong form: " + text};
  return parts;
}

int RunDump(const CliArgs& args) {
  std::vector<std::string> known = kLyricsLoadOptions;
  known.insert(known.end(), {"--set-begin", "--shift", "--offset", "--from"});
  args.CheckAllUsed(known);
  const auto& words = args.Expect(1);
  // Check every edit before loading, so that a usage error never follows output.
  for (const auto& [name, value] : args.AllOptions()) {
    // These calls are kept only for their throwing; the values are thrown away and parsed again
    // after loading.
    if (name == "--set-begin") SplitNumbers(value, 3, "--set-begin LINE:FRAGMENT:MS");
    if (name == "--shift") SplitNumbers(value, 2, "--shift LINE:DELTA");
    if (name == "--offset") ParseInt32(value, "--offset");
  }
  CKzData doc;
  const auto from = args.Option("--from");
  // With --from, the first word is the song and the lyrics come from the given address; without
  // it, the first word is the lyrics file itself.
  if (const Result r = from ? LoadSongLyricsAddress(doc, args, words[0], *from) : OpenLyricsFile(doc, args, words[0]);
      r != kOk)
    return Fail(ResultText(r));
  // The edits run in the order AllOptions gives them, so a later --shift sees the time an earlier
  // --set-begin wrote.
  for (const auto& [name, value] : args.AllOptions()) {
    if (name == "--set-begin") {
      const auto n = SplitNumbers(value, 3, "--set-begin");
      doc.SetFragmentBegin(n[0], n[1], n[2]);
    } else if (name == "--shift") {
      const auto n = SplitNumbers(value, 2, "--shift");
      doc.ShiftFrom(n[0], n[1]);
    } else if (name == "--offset") {
      doc.SetOffset(ParseInt32(value, "--offset"));
    }
  }
  std::fputs(DocumentJson(doc).c_str(), stdout);
  return kExitOk;
}

const VerbRegistration kDump{
    {"lyrics dump",
     "lyrics dump FILE [--song-length MS] [--encoding NAME] [--set-begin LINE:FRAGMENT:MS]...\n"
     "      [--shift LINE:DELTA]... [--offset MS]\n"
     "  or  lyrics dump SONG --from ADDRESS [...]  (ADDRESS: a lyrics file or song://...)",
     "read a lyrics file (.lrc, .txt, .srt), apply time edits in order, print it as JSON",
     {},
     RunDump}};

}  // namespace
}  // namespace cz::cli
