// cadenzo-cli lyrics convert: a lyrics file saved again in the format of OUT's extension.
#include <filesystem>

#include "cli/lyrics_cli.h"
#include "cli/verbs.h"
#include "base/text.h"

namespace cz::cli {
namespace {

int RunConvert(const CliArgs& args) {
  std::vector<std::string> known = kLyricsLoadOptions;
  known.push_back("--text-form");
  known.push_back("--allow-loss");
  args.CheckAllUsed(known);
  const auto& words = args.Expect(2);
  std::optional<int> textForm;
  if (const auto form = args.Option("--text-form")) {
    const int32_t v = ParseInt32(*form, "--text-form");
    if (v < 0 || v > 2) throw UsageError{"--text-form is 0 (code page), 1 (UTF-16) or 2 (UTF-8)"};
    textForm = v;
  }
  CKzData doc;
  if (const Result r = OpenLyricsFile(doc, args, words[0]); r != kOk) return Fail(ResultText(r));
  // Written over itself, the file must not lose what reading left out unless the user says so.
  std::error_code ec;
  if (doc.DroppedOnRead() != 0 && !args.Flag("--allow-loss") && std::filesystem::equivalent(words[0], words[1], ec))
    return Fail(words[0] + ": " + std::to_string(doc.DroppedOnRead()) +
                " NUL characters were left out when it was read; writing it over itself would lose them "
                "(--allow-loss writes it anyway)");
  if (const Result r = doc.SaveAs(PathFromNative(words[1]), textForm.value_or(doc.TextForm())); r != kOk)
    return Fail(ResultText(r));
  return kExitOk;
}

const VerbRegistration kConvert{
    {"lyrics convert",
     "lyrics convert IN OUT [--song-length MS] [--encoding NAME] [--text-form 0|1|2] [--allow-loss]",
     "save a lyrics file as LRC, plain text or SNC, chosen by OUT's extension",
     {"--allow-loss"},
     RunConvert}};

}  // namespace
}  // namespace cz::cli
