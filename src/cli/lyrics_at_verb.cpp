// cadenzo-cli lyrics at: the current line of a lyrics file at given play positions.
#include <cstdio>

#include "cli/lyrics_cli.h"
#include "cli/verbs.h"
#include "base/text.h"

namespace cz::cli {
namespace {

int RunAt(const CliArgs& args) {
  args.CheckAllUsed({"--song-length"});
  const auto& words = args.Positional();
  if (words.size() < 2) throw UsageError{"expected a file and at least one position"};
  std::vector<int32_t> positions;
  // All positions are parsed before the file opens, so a bad MS is a usage error even when the
  // file is missing.
  for (size_t i = 1; i < words.size(); ++i) positions.push_back(ParseInt32(words[i], "MS"));
  CKzData doc;
  if (const Result r = OpenLyricsFile(doc, args, words[0]); r != kOk) return Fail(ResultText(r));
  for (int32_t ms : positions) {
    doc.SetPlayPosition(ms);
    // The index is searched among the timed lines. When GetLine returns null for it, the line
    // prints with empty text.
    const int index = doc.FindCurrentLine(doc.GetTimedLines());
    const LyricsLine* line = doc.GetLine(index);
    std::printf("%d\t%d\t%s\n", ms, index, line ? Utf16ToUtf8(line->JoinedText()).c_str() : "");
  }
  return kExitOk;
}

const VerbRegistration kAt{{"lyrics at",
                            "lyrics at FILE MS... [--song-length MS]",
                            "print the current lyrics line at each play position: MS, line index, text",
                            {},
                            RunAt}};

}  // namespace
}  // namespace cz::cli
