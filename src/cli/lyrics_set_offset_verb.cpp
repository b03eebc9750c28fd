// cadenzo-cli lyrics set-offset: changes a lyrics file's offset in place.
#include "cli/lyrics_cli.h"
#include "cli/verbs.h"
#include "base/text.h"

namespace cz::cli {
namespace {

int RunSetOffset(const CliArgs& args) {
  // No options are accepted; the file and the offset are the only words.
  args.CheckAllUsed({});
  const auto& words = args.Expect(2);
  // The offset is parsed before the file is opened, so a bad number is a usage error before any
  // reading; it may be negative.
  const int32_t offset = ParseInt32(words[1], "MS");
  CKzData doc;
  if (const Result r = OpenLyricsFile(doc, args, words[0]); r != kOk) return Fail(ResultText(r));
  doc.SetOffset(offset);
  // Save with no path writes back to the file OpenLyricsFile read.
  if (const Result r = doc.Save(); r != kOk) return Fail(ResultText(r));
  return kExitOk;
}

const VerbRegistration kSetOffset{{"lyrics set-offset",
                                   "lyrics set-offset FILE MS",
                                   "set the offset of a lyrics file, changing only its offset tag",
                                   {},
                                   RunSetOffset}};

}  // namespace
}  // namespace cz::cli
