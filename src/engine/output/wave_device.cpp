/*
 * Turns a sound-output choice of the form kind[:arg] into a device. ConfiguredAudioOutput finds
 * the choice, and MakeWaveOutDevice splits it and wraps the named sink in a CWaveOut, where only
 * the alsa sink may fall back to the null sink when it can't be opened.
 */
#include "engine/output/wave_device.h"

#include <cstdlib>

#include "engine/output/wave_out.h"
#include "base/text.h"
#include "settings/settings_keys.h"

namespace cz::engine {

std::u16string ConfiguredAudioOutput() {
  // A variable that is set but empty falls through to the setting.
  if (const char* env = std::getenv("CADENZO_AUDIO"); env && *env) return PathFromNative(env);
  std::u16string setting = GetSettingText(AppSettings(), keys::kAudioOutput);
  return setting.empty() ? u"alsa" : setting;
}

std::unique_ptr<IWaveOutDevice> MakeWaveOutDevice(std::u16string_view choice, std::u16string* error) {
  const size_t colon = choice.find(u':');
  const std::u16string_view kind = choice.substr(0, colon);
  // Only the first colon splits: "wav:a:b.wav" gives kind "wav" and path "a:b.wav", while "null"
  // alone gives an empty arg.
  const std::u16string_view arg = colon == std::u16string_view::npos ? u"" : choice.substr(colon + 1);
  auto fail = [&](std::u16string why) -> std::unique_ptr<IWaveOutDevice> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (EqualsNoCase(kind, u"alsa"))
    return std::make_unique<CWaveOut>(MakeAlsaSink(arg.empty() ? "default" : NativePath(arg)), true);
  if (EqualsNoCase(kind, u"null")) {
    uint32_t speed = 1;
    if (!arg.empty()) {
      // Up to four digits and nothing else, so "null:12345" and "null:-1" are refused rather than
      // parsed.
      if (arg.size() > 4 || arg.find_first_not_of(u"0123456789") != std::u16string_view::npos)
        return fail(u"the null sink's speed is a whole number from 0 to 9999: " + std::u16string(choice));
      speed = static_cast<uint32_t>(ParseLeadingInt(arg));
    }
    return std::make_unique<CWaveOut>(MakeNullSink(speed), false);
  }
  if (EqualsNoCase(kind, u"wav")) {
    if (arg.empty()) return fail(u"the wav sink needs a file: wav:PATH");
    return std::make_unique<CWaveOut>(MakeWavRecorderSink(std::u16string(arg)), false);
  }
  return fail(u"unknown sound output '" + std::u16string(choice) + u"' (alsa[:DEVICE], null[:SPEED], wav:PATH)");
}

}  // namespace cz::engine
