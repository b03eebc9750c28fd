// cadenzo-cli info: the media information the decoder reads from a song, as one JSON object.
#include <cstdio>
#include <string>

#include "cli/lyrics_cli.h"
#include "cli/verbs.h"
#include "engine/core/engine.h"
#include "engine/engine_result.h"
#include "base/text.h"

namespace cz::cli {
namespace {

using namespace cz::engine;

// The technical values are numbers; everything else stays text.
bool IsNumberKey(std::u16string_view key) {
  // Only these keys may print as bare JSON numbers; every other value is quoted.
  for (const char16_t* k :
       {info::kLength, info::kFileSize, info::kSampleRate, info::kChannels, info::kBitsPerSample, info::kBitRate})
    if (key == k) return true;
  return false;
}

// Accepts an optional leading minus followed by 1 to 18 digits, which keeps the value inside a
// 64-bit integer. "-42" passes, while "", "-" and "1.5" fail.
bool IsDecimal(std::u16string_view v) {
  const size_t digits = v.size() - (!v.empty() && v[0] == u'-');
  return digits > 0 && digits < 19 &&
         v.find_first_not_of(u"0123456789", v.size() - digits) == std::u16string_view::npos;
}

int RunInfo(const CliArgs& args) {
  args.CheckAllUsed({});
  const std::string file = args.Expect(1)[0];
  Ref<IVAradov> engine = VAradovInstance();
  Ref<IMedia> media = engine->NewMedia(PathFromNative(file));
  if (const Result r = engine->ReadMediaInfo(media.get(), true); r != kOk)
    return Fail(file + ": " + Utf16ToUtf8(DescribeEngineResult(r)));
  std::string json = "{";
  for (int32_t i = 0; i < media->GetInfoCount(); ++i) {
    std::u16string key, value;
    media->GetInfoAt(i, &key, &value, nullptr);
    if (i) json += ",";
    json += JsonString(key) + ":";
    // A number key with a non-decimal value, such as an empty length, still prints quoted, so the
    // output stays valid JSON.
    json += IsNumberKey(key) && IsDecimal(value) ? Utf16ToUtf8(value) : JsonString(value);
  }
  std::printf("%s}\n", json.c_str());
  return kExitOk;
}

const VerbRegistration kInfo{{"info", "info FILE", "the media information of a song as JSON", {}, RunInfo}};

}  // namespace
}  // namespace cz::cli
