// cadenzo-cli decode: plays a song through the engine into a WAV recording, as fast as it goes.
#include <optional>

#include "cli/verbs.h"
#include "engine/core/engine.h"
#include "engine/core/playback_watcher.h"
#include "engine/engine_result.h"
#include "platform/files.h"
#include "base/text.h"

namespace cz::cli {
namespace {

using namespace cz::engine;

int RunDecode(const CliArgs& args) {
  args.CheckAllUsed({"--start", "--output"});
  std::vector<std::string> words = args.Positional();
  // TakeOutput removes "-o OUT" from this copy before the count check, so "decode a.mp3 -o b.wav"
  // leaves exactly one word.
  const std::optional<std::string> out = TakeOutput(args, words);
  if (words.size() != 1) throw UsageError{"expected one FILE"};
  if (!out || out->empty()) throw UsageError{"expected -o OUT.wav"};
  int64_t startMs = 0;
  if (const auto start = args.Option("--start")) {
    startMs = ParseInteger(*start, "MS");
    if (startMs < 0) throw UsageError{"MS can't be negative: " + *start};
  }
  const std::u16string song = PathFromNative(words[0]);
  const std::u16string recording = PathFromNative(*out);
  // Refused before the engine starts, because the finished recording is renamed over OUT and would
  // replace the song.
  if (SameFile(song, recording)) return Fail(*out + " is the song itself; choose another output file");

  // The recording is written beside OUT and renamed over it once whole (see the WAV sink).
  EngineOptions options;
  // The engine builds the device through this factory, and the lambda holds its own copy of the
  // recording path.
  options.makeDevice = [recording] { return MakeWaveOutDevice(u"wav:" + recording); };
  Ref<CVAradov> engine(new CVAradov(std::move(options)));
  engine->Init();
  Ref<CPlaybackWatcher> watcher(new CPlaybackWatcher(engine.get()));
  // The watcher is subscribed before PlayFile, so it is already listening when playback starts.
  engine->AddEventSink(watcher.get());
  const Result r = engine->PlayFile(song, startMs);
  // The verb waits for the stop only after a successful start.
  if (r == kOk) watcher->WaitStopped();
  engine->RemoveEventSink(watcher.get());
  const std::optional<PlaybackFailure> failure = watcher->StoppingFailure();
  Ref<IMediaOutput> output = engine->GetOutput();
  const std::u16string outputFailure = output ? output->GetFailure() : std::u16string();
  // The output's failure text is copied out and both references are dropped before the engine. The
  // engine's reset closes the recording, so the checks below see the final file.
  output.Reset();
  engine.Reset();  // closes the recording: renamed into place when whole, else removed
  if (r != kOk) {
    // When PlayFile failed, an output failure is reported in preference to the engine's result
    // description.
    if (!outputFailure.empty()) return Fail(Utf16ToUtf8(outputFailure));
    return Fail(words[0] + ": " + Utf16ToUtf8(DescribeEngineResult(r)));
  }
  if (failure) return Fail(Utf16ToUtf8(failure->reason));
  // Even with no reported failure, a recording that was not whole is removed on close, so the
  // file's presence is checked.
  if (!FileExists(recording)) return Fail("can't write " + *out + " (see the log)");
  return kExitOk;
}

const VerbRegistration kDecode{{"decode",
                                "decode FILE -o OUT.wav [--start MS]",
                                "play a song through the engine into a WAV file, as fast as possible",
                                {},
                                RunDecode}};

}  // namespace
}  // namespace cz::cli
