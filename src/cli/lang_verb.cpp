// cadenzo-cli lang list | lang check FILE: the language files the program finds, and what a
// translator should mend in one.
#include <cstdio>

#include "cli/verbs.h"
#include "lang/language_tool.h"
#include "platform/files.h"
#include "base/text.h"

namespace cz::cli {
namespace {

int RunList(const CliArgs& args) {
  args.CheckAllUsed({});
  args.Expect(0);
  CLanguageTool& tool = LanguageTool();
  // When no translation is loaded, the built-in English counts as in use. The star below compares
  // file names against this value.
  const std::u16string inUse = tool.IsUntranslated() ? u"English" : FileNameOf(tool.FilePath());
  // The columns are the star, file name, language, code and full code, separated by tabs.
  for (const LanguageEntry& e : tool.ListAllLanguages())
    std::printf("%s %s\t%s\t%s\t%s\n", e.fileName == inUse ? "*" : " ", U8(e.fileName).c_str(), U8(e.language).c_str(),
                U8(e.code).c_str(), U8(e.codeFull).c_str());
  return kExitOk;
}

int RunCheck(const CliArgs& args) {
  args.CheckAllUsed({});
  const std::u16string path = PathFromNative(args.Expect(1)[0]);
  std::string bytes;
  // ReadWholeFile caps the read at the language file limit, so an oversized file fails the same
  // way as a missing one.
  if (ReadWholeFile(path, bytes, LanguageFile::kMaxBytes) != kOk)
    return Fail(U8(path) + ": missing, unreadable or larger than a language file may be");
  const std::vector<std::u16string> problems = CheckLanguageFile(bytes);
  for (const auto& p : problems) std::printf("problem: %s\n", U8(p).c_str());
  // Every problem is printed first; any problem at all then makes the exit a failure with the
  // count.
  if (!problems.empty()) return Fail(U8(path) + ": " + std::to_string(problems.size()) + " problem(s)");
  std::printf("%s: no problems\n", U8(path).c_str());
  return kExitOk;
}

const VerbRegistration kList{{"lang list",
                              "lang list",
                              "list the language files found (* marks the one in use): file, name, language, full name",
                              {},
                              RunList}};
const VerbRegistration kCheck{
    {"lang check",
     "lang check FILE",
     "check a language file: placeholders its translations change, texts listed twice, a missing [Info]",
     {},
     RunCheck}};

}  // namespace
}  // namespace cz::cli
