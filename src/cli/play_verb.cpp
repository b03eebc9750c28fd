// cadenzo-cli play: plays songs in order through the chosen sound output.
#include <cstdio>

#include "cli/verbs.h"
#include "engine/core/engine.h"
#include "engine/core/playback_watcher.h"
#include "engine/engine_result.h"
#include "platform/text.h"

namespace cz::cli {
namespace {

using namespace cz::engine;

int RunPlay(const CliArgs& args) {
  args.CheckAllUsed({});
  const std::vector<std::string>& files = args.Positional();
  if (files.empty()) throw UsageError{"expected at least one FILE"};
  Ref<IVAradov> engine = VAradovInstance();
  Ref<IPlaylist> list = engine->NewPlaylist();
  for (const auto& f : files) list->InsertItem(-1, engine->NewMedia(PathFromNative(f)).get());
  const auto total = static_cast<int32_t>(files.size());
  Ref<CPlaybackWatcher> watcher(new CPlaybackWatcher(engine.get(), [&](int32_t index) {
    std::printf("Playing %d/%d: %s\n", index + 1, total, files[static_cast<size_t>(index)].c_str());
    std::fflush(stdout);
  }));
  engine->AddEventSink(watcher.get());
  engine->SetPlaylist(list);

  Result r = engine->Play();
  int failed = 0;
  while (r != kOk) {
    ++failed;
    std::fprintf(stderr, "cadenzo-cli: skipping %s: %s\n", files[static_cast<size_t>(engine->GetCurrentIndex())].c_str(),
                 Utf16ToUtf8(DescribeEngineResult(r)).c_str());
    if (engine->Next() != kOk) break;
    r = engine->Play();
  }
  if (r == kOk) watcher->WaitStopped();
  engine->Stop();
  engine->RemoveEventSink(watcher.get());
  if (failed == total) return Fail("nothing could be played");
  return kExitOk;
}

const VerbRegistration kPlay{{"play", "play FILE...", "play songs in order through the sound output", {}, RunPlay}};

}  // namespace
}  // namespace cz::cli
