// cadenzo-cli lyrics find: the local lyrics search for a song: the address it picks, then every
// candidate with its score.
#include <cstdio>

#include "cli/lyrics_cli.h"
#include "cli/verbs.h"
#include "lyrics/search/lyrics_local_search.h"
#include "platform/files.h"
#include "base/text.h"

namespace cz::cli {
namespace {

int RunFind(const CliArgs& args) {
  args.CheckAllUsed({"--name"});
  const auto& words = args.Expect(1);
  const std::u16string song = AbsolutePath(PathFromNative(words[0]));
  // Without --name an empty display name is searched with.
  const std::u16string name = Utf8ToUtf16(args.Option("--name").value_or(""));
  CLyricsLocalSearch search;
  search.Init();
  std::u16string address;
  // The address FindLyrics picks goes on the first line; the candidates come from a second pass
  // below.
  search.FindLyrics(song, name, address);
  std::string out = NativePath(address) + "\n";
  CandidateList list;
  search.CollectCandidates(song, name, list);
  // The sorted candidates are printed one per line as score, TAB, address, TAB, description.
  SortCandidates(list);
  for (const auto& c : list)
    out += std::to_string(c.score) + "\t" + NativePath(c.address) + "\t" + Utf16ToUtf8(c.description) + "\n";
  std::fputs(out.c_str(), stdout);
  return kExitOk;
}

const VerbRegistration kFind{{"lyrics find",
                              "lyrics find SONG [--name DISPLAYNAME]",
                              "search the lyrics folders, the association file and the song's tags for its lyrics",
                              {},
                              RunFind}};

}  // namespace
}  // namespace cz::cli
