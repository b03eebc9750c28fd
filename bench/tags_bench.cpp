// Saving lyrics into a song whose tag must grow copies the whole song once (into a new file that
// replaces it): that should cost about what copying the file costs. The local search walks the
// user's lyrics folders at every song start: about what find(1) needs for the same tree.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <random>

#include "bench_main.h"
#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "lyrics/search/lyrics_local_search.h"
#include "lyrics/tags/embedded_lyrics.h"
#include "base/text.h"

namespace {

constexpr size_t kSongSize = 10u << 20;

// A 10 MB song without a tag: an MPEG frame header, then noise.
const std::string& SongFolder() {
  static const std::string dir = [] {
    const std::string d = cz::bench::UseTemporaryHome() + "/songs";
    std::filesystem::create_directories(d);
    std::string bytes(kSongSize, '\0');
    std::mt19937_64 rng(7);
    for (size_t i = 0; i < bytes.size(); i += 8) {
      const uint64_t v = rng();
      std::memcpy(bytes.data() + i, &v, std::min<size_t>(8, bytes.size() - i));
    }
    bytes.replace(0, 4, "\xFF\xFB\x90\x64");
    std::ofstream(d + "/original.mp3", std::ios::binary) << bytes;
    return d;
  }();
  return dir;
}

void Restore(const std::string& dir) {
  std::filesystem::copy_file(dir + "/original.mp3", dir + "/song.mp3",
                             std::filesystem::copy_options::overwrite_existing);
}

void BM_GrowTagOf10MBSong(benchmark::State& state) {
  const std::string dir = SongFolder();
  cz::CKzData doc;
  std::string lrc;
  for (int i = 0; i < 300; ++i)
    lrc += "[00:" + std::to_string(10 + i % 50) + ".00]A line of the song number " + std::to_string(i) + "\n";
  doc.LoadText(lrc, true, false, false, 0);
  const std::u16string song = cz::PathFromNative(dir + "/song.mp3");
  for (auto _ : state) {
    state.PauseTiming();
    Restore(dir);
    state.ResumeTiming();
    if (cz::SaveSylt(doc, song, cz::kTextFormUtf16, 0) != cz::kOk) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_GrowTagOf10MBSong)->Unit(benchmark::kMillisecond)->Iterations(10);

void RunPeer(benchmark::State& state, const std::string& command) {
  const std::string dir = SongFolder();
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("peer failed");
}

// The peers: cp of the same file, and cp followed by sync of the copy (our write is durable).
void BM_PeerCp(benchmark::State& state) {
  RunPeer(state, "cp '" + SongFolder() + "/original.mp3' '" + SongFolder() + "/copy.mp3'");
}
BENCHMARK(BM_PeerCp)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PeerCpSync(benchmark::State& state) {
  RunPeer(state, "cp '" + SongFolder() + "/original.mp3' '" + SongFolder() + "/copy.mp3' && sync '" + SongFolder() +
                     "/copy.mp3'");
}
BENCHMARK(BM_PeerCpSync)->Unit(benchmark::kMillisecond)->Iterations(10);

// 5,000 folders of 10 files each: lyrics of many names, some songs.
const std::string& LyricsTree() {
  static const std::string root = [] {
    const std::string r = cz::bench::UseTemporaryHome() + "/lyrics";
    static const char* kExt[] = {".lrc", ".txt", ".srt", ".mp3", ".LRC"};
    for (int a = 0; a < 50; ++a) {
      for (int b = 0; b < 100; ++b) {
        const std::string folder = r + "/Artist " + std::to_string(a) + "/Album " + std::to_string(b);
        std::filesystem::create_directories(folder);
        for (int f = 0; f < 10; ++f)
          std::ofstream(folder + "/Artist " + std::to_string(a) + " - Song " + std::to_string(b * 10 + f) +
                        kExt[f % 5]);
      }
    }
    std::ofstream(r + "/Artist 7/Album 3/Blue Sky - Rain.lrc");
    return r;
  }();
  return root;
}

void BM_LocalSearch50000Files(benchmark::State& state) {
  const std::u16string root = cz::PathFromNative(LyricsTree());
  const cz::SongName song = cz::SplitArtistTitle(u"Blue Sky - Rain");
  for (auto _ : state) {
    cz::CandidateList list;
    cz::CLyricsLocalSearch::ScanFolder(root, song, list, true);
    if (list.empty()) state.SkipWithError("not found");
  }
}
BENCHMARK(BM_LocalSearch50000Files)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PeerFindIname(benchmark::State& state) {
  const std::string cmd = "find '" + LyricsTree() + "' -iname '*rain*' > /dev/null";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("find failed");
}
BENCHMARK(BM_PeerFindIname)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return cz::bench::RunWithRatios(
      argc, argv,
      {{"growing the tag of a 10 MB song vs cp", "BM_GrowTagOf10MBSong/iterations:10", "BM_PeerCp/iterations:10",
        "within 1.5x"},
       {"growing the tag of a 10 MB song vs cp + sync", "BM_GrowTagOf10MBSong/iterations:10",
        "BM_PeerCpSync/iterations:10", "within 1.5x"},
       {"local search over 50,000 files in 5,000 folders vs find -iname", "BM_LocalSearch50000Files/iterations:5",
        "BM_PeerFindIname/iterations:5", "within 2x"}});
}
