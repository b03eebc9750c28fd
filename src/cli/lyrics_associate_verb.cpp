// cadenzo-cli lyrics associate: remembers which lyrics belong to a song, or that it has none.
#include "cli/verbs.h"
#include "lyrics/kz_data.h"
#include "lyrics/search/lyrics_local_search.h"
#include "platform/files.h"
#include "base/text.h"

namespace cz::cli {
namespace {

int RunAssociate(const CliArgs& args) {
  args.CheckAllUsed({"--name", "--none"});
  const bool none = args.Flag("--none");
  // --none replaces ADDRESS, so one word is expected with it and two without.
  const auto& words = args.Expect(none ? 1 : 2);
  std::u16string address;
  if (!none) {
    address = PathFromNative(words[1]);
    if (address.empty()) throw UsageError{"ADDRESS is empty; use --none to mark a song as having no lyrics"};
    // Only addresses classified as local files are made absolute; anything else is stored as
    // given.
    if (CKzData::ClassifyLyricsUrl(address) == kSourceFile) address = AbsolutePath(address);
  }
  const std::u16string song = AbsolutePath(PathFromNative(words[0]));
  // A missing --name gives an empty name, which still goes into the song key.
  const std::u16string name = Utf8ToUtf16(args.Option("--name").value_or(""));
  CLyricsLocalSearch search;
  // Existing associations are loaded first, so Associate works on the current set.
  search.LoadAssociations();
  if (const Result r = search.Associate(CLyricsLocalSearch::SongKey(song, name), address); r != kOk)
    return Fail(ResultText(r));
  return kExitOk;
}

const VerbRegistration kAssociate{{"lyrics associate",
                                   "lyrics associate SONG (ADDRESS | --none) [--name DISPLAYNAME]",
                                   "remember the lyrics of a song, or with --none that it has none",
                                   {"--none"},
                                   RunAssociate}};

}  // namespace
}  // namespace cz::cli
