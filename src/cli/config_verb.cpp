// cadenzo-cli config get|set: the settings store, or an INI file through the same code.
#include <cstdio>
#include <limits>

#include "cli/verbs.h"
#include "base/text.h"
#include "base/result.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"

namespace cz::cli {
namespace {

int RunConfig(const CliArgs& args) {
  args.CheckAllUsed({"--ini", "--int"});
  const auto& words = args.Positional();
  // words[0] is tested before Expect because the mode decides the count: get SECTION KEY is three
  // words, and set adds VALUE for four.
  if (words.empty() || (words[0] != "get" && words[0] != "set")) throw UsageError{"expected get or set"};
  const bool set = words[0] == "set";
  args.Expect(set ? 4 : 3);
  if (!set && args.Flag("--int")) throw UsageError{"--int goes with set"};
  // PathFromNative carries bytes that are not UTF-8 through unchanged, so odd section and key
  // names round-trip.
  const std::u16string section = PathFromNative(words[1]);
  const std::u16string key = PathFromNative(words[2]);

  CProfile iniFile;
  // The default is the program's settings store. --ini swaps in a file profile that lives only for
  // this call.
  CProfile* profile = &AppSettings();
  if (const auto ini = args.Option("--ini")) {
    iniFile.Open(PathFromNative(*ini), section);
    profile = &iniFile;
  }

  if (!set) {
    // Only the program's store consults the settings table. Known keys are read through
    // GetSettingText; INI files and unknown keys read the raw string, which is empty when missing.
    const SettingKey* known = profile == &AppSettings() ? FindSetting(section, key) : nullptr;
    const std::u16string value = known ? GetSettingText(*profile, *known) : profile->GetString(section, key, u"");
    std::printf("%s\n", NativePath(value).c_str());
    return kExitOk;
  }

  const std::u16string value = PathFromNative(words[3]);
  bool ok;
  if (args.Flag("--int")) {
    // ParseInteger works on 64 bits, so the 32-bit range is checked here: "3000000000" parses but
    // fails this test.
    const int64_t n = ParseInteger(words[3], "VALUE");
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
      throw UsageError{"VALUE does not fit a 32-bit integer: " + words[3]};
    ok = profile->PutInt(section, key, static_cast<int32_t>(n));
  } else {
    // Only a store that is not the registry refuses line breaks, because an INI value has to stay
    // on one line.
    if (!profile->IsRegistry() && value.find_first_of(u"\r\n") != std::u16string::npos)
      return Fail("an INI value can't hold a line break");
    ok = profile->PutString(section, key, value);
  }
  // The failure message names the store's location, so the user can see which file or store could
  // not be written.
  if (!ok) return Fail(ResultText(kWriteFileFailed) + u" (" + profile->Location() + u")");
  return kExitOk;
}

const VerbRegistration kConfig{{"config",
                                "config get SECTION KEY [--ini FILE]\n"
                                "  cadenzo-cli config set SECTION KEY VALUE [--int] [--ini FILE]",
                                "read or write a setting of the program, or a value of an INI file",
                                {"--int"},
                                RunConfig}};

}  // namespace
}  // namespace cz::cli
