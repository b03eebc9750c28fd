// cadenzo-cli lyrics embed: a lyrics file saved into a song's tag the way the program saves it.
#include "cli/lyrics_cli.h"
#include "cli/verbs.h"
#include "lyrics/tags/embedded_lyrics.h"
#include "platform/files.h"
#include "base/text.h"

namespace cz::cli {
namespace {

int RunEmbed(const CliArgs& args) {
  std::vector<std::string> known = kLyricsLoadOptions;
  known.push_back("--as");
  args.CheckAllUsed(known);
  const auto& words = args.Expect(2);
  // A missing --as becomes the empty string, which matches no name below and ends in the usage
  // error, so --as is needed in practice.
  const std::string as = args.Option("--as").value_or("");
  using Saver = Result (*)(const CKzData&, std::u16string_view, int, int);
  Saver save = nullptr;
  if (as == "sylt") save = SaveSylt;
  else if (as == "uslt") save = SaveUslt;
  else if (as == "lyrics3v2") save = SaveLyrics3v2;
  else throw UsageError{"--as must be sylt, uslt or lyrics3v2"};
  CKzData doc;
  // The lyrics file is the second word; the song is the first.
  if (const Result r = OpenLyricsFile(doc, args, words[1]); r != kOk) return Fail(ResultText(r));
  // The tag is written with the text form and code page the lyrics file was read with.
  const Result r = save(doc, AbsolutePath(PathFromNative(words[0])), doc.TextForm(), doc.CodePageId());
  if (r != kOk) return Fail(ResultText(r));
  return kExitOk;
}

const VerbRegistration kEmbed{{"lyrics embed",
                               "lyrics embed SONG LYRICSFILE --as sylt|uslt|lyrics3v2 [--encoding NAME]",
                               "save a lyrics file into the song's ID3v2 SYLT or USLT frame or its Lyrics3v2 tag",
                               {},
                               RunEmbed}};

}  // namespace
}  // namespace cz::cli
