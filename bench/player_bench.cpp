// Reading a long playlist and adding a large folder should cost about what listing the same
// names costs with the standard library: one pass, not a scan of the list per entry.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "bench_main.h"
#include "engine/core/engine.h"
#include "base/text.h"
#include "player/player.h"
#include "player/player_engine.h"
#include "playlist/playlist_files.h"

namespace {

// The playlist entry count, which the load benchmark checks.
constexpr int kM3uEntries = 10000;
constexpr int kFolderFiles = 5000;

// The temporary home is made on the first call and shared by every file here.
const std::string& Work() {
  static const std::string dir = cz::bench::UseTemporaryHome();
  return dir;
}

const std::string& M3uPath() {
  // Written once per process: a header line, then two lines per entry, twelve tracks per album
  // folder; entry 25 gives "Music/Album 2/Track 25.mp3".
  static const std::string path = [] {
    const std::string p = Work() + "/long.m3u";
    std::ofstream out(p, std::ios::binary);
    out << "#EXTM3U\n";
    for (int i = 0; i < kM3uEntries; ++i)
      out << "#EXTINF:215,Artist " << i << " - Title " << i << "\nMusic/Album " << i / 12 << "/Track " << i << ".mp3\n";
    return p;
  }();
  return path;
}

const std::string& FolderPath() {
  static const std::string path = [] {
    const std::string p = Work() + "/folder";
    // create_directories does not fail when the folder is already there.
    std::filesystem::create_directories(p);
    // Each temporary ofstream creates an empty file and closes it at the end of the statement.
    for (int i = 0; i < kFolderFiles; ++i) std::ofstream(p + "/song " + std::to_string(i) + ".mp3");
    return p;
  }();
  return path;
}

cz::engine::Ref<cz::engine::IVAradov> Engine() {
  // One engine made on the first call and shared by every benchmark and by the player.
  static cz::engine::Ref<cz::engine::IVAradov> e = cz::engine::VAradovInstance();
  return e;
}

void BM_LoadM3u10000(benchmark::State& state) {
  const std::u16string path = cz::U16(M3uPath());
  for (auto _ : state) {
    // A fresh list per iteration, so the count check sees one file's entries and not an
    // accumulation.
    auto list = Engine()->NewPlaylist();
    cz::ReadPlaylistFile(*Engine(), *list, path);
    if (list->GetCount() != kM3uEntries) state.SkipWithError("wrong count");
  }
}
BENCHMARK(BM_LoadM3u10000)->Unit(benchmark::kMillisecond);

// The floor: the same file read and split into path lines.
void BM_PeerSplitM3u10000(benchmark::State& state) {
  for (auto _ : state) {
    std::ifstream in(M3uPath(), std::ios::binary);
    std::vector<std::string> paths;
    std::string line;
    while (std::getline(in, line))
      if (!line.empty() && line[0] != '#') paths.push_back(line);
    benchmark::DoNotOptimize(paths.data());
  }
}
BENCHMARK(BM_PeerSplitM3u10000)->Unit(benchmark::kMillisecond);

void BM_AddFolder5000(benchmark::State& state) {
  const std::u16string folder = cz::U16(FolderPath());
  // One player serves all iterations; it is initialised once with the shared engine and shut down
  // after the loop.
  cz::MessageLoop loop;
  cz::CPlayer player;
  player.Init(loop, cz::DriveEngine(Engine()));
  for (auto _ : state) {
    // Clearing first makes every iteration add 5,000 files to an empty playlist.
    player.ClearPlaylist();
    player.AddFolder(folder, true);
  }
  player.Shutdown();
}
BENCHMARK(BM_AddFolder5000)->Unit(benchmark::kMillisecond);

// The floor: the folder listed and sorted with std::filesystem.
void BM_PeerListFolder5000(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(FolderPath()))
      if (e.is_regular_file()) files.push_back(e.path());
    // Paths sort by character, so "song 10.mp3" comes before "song 2.mp3".
    std::sort(files.begin(), files.end());
    benchmark::DoNotOptimize(files.data());
  }
}
BENCHMARK(BM_PeerListFolder5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Each ratio is the player's time over the plain standard-library pass on the same input.
  return cz::bench::RunWithRatios(argc, argv,
                                  {{"10,000-entry M3U into the engine's list vs splitting its lines", "BM_LoadM3u10000",
                                    "BM_PeerSplitM3u10000", "a small multiple (each entry becomes a media item)"},
                                   {"folder of 5,000 songs added vs listing and sorting it", "BM_AddFolder5000",
                                    "BM_PeerListFolder5000", "a small multiple, linear"}});
}
