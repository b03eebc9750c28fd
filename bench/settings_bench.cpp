// Reading many keys of one INI file (a language file has thousands) must cost about one pass over
// the file, not one pass per key; settings writes go to disk at once and should cost no more than
// a durable file write.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "bench_main.h"
#include "platform/app_paths.h"
#include "platform/files.h"
#include "base/text.h"
#include "settings/profile.h"

namespace {

std::string IniPath(int64_t keys) {
  // One file per key count in the private home, rewritten on each call.
  const std::string path = cz::bench::UseTemporaryHome() + "/keys" + std::to_string(keys) + ".ini";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "[Strings]\r\n";
  // Keys Key0 to Key(n-1) in a single section, each line ending in CRLF.
  for (int64_t i = 0; i < keys; ++i) out << "Key" << i << "=Translated text number " << i << "\r\n";
  return path;
}

void BM_IniReadKeys(benchmark::State& state) {
  const std::u16string path = cz::U16(IniPath(state.range(0)));
  std::vector<std::u16string> keys;
  // The keys are converted to UTF-16 before the timed loop, so only the lookups are measured.
  for (int64_t i = 0; i < state.range(0); ++i) keys.push_back(cz::U16("Key" + std::to_string(i)));
  for (auto _ : state) {
    // A fresh profile in each iteration, so nothing read earlier is reused.
    cz::CProfile p;
    p.Open(path, u"Strings");
    // Each key is read one at a time through GetString, with an empty default.
    for (const auto& k : keys) benchmark::DoNotOptimize(p.GetString(u"Strings", k, u""));
  }
  // N is the key count; Range with multiplier 2 runs 1,250, 2,500 and 5,000 keys for the linear
  // fit.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IniReadKeys)
    ->RangeMultiplier(2)
    ->Range(1250, 5000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_IniLoadAllThenReadKeys(benchmark::State& state) {
  const std::u16string path = cz::U16(IniPath(state.range(0)));
  std::vector<std::u16string> keys;
  for (int64_t i = 0; i < state.range(0); ++i) keys.push_back(cz::U16("Key" + std::to_string(i)));
  for (auto _ : state) {
    cz::CProfile p;
    p.Open(path, u"Strings");
    // Same as the key-by-key read, except LoadAll runs before the lookups.
    p.LoadAll();
    for (const auto& k : keys) benchmark::DoNotOptimize(p.GetString(u"Strings", k, u""));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IniLoadAllThenReadKeys)
    ->RangeMultiplier(2)
    ->Range(1250, 5000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The floor: read the same file and split it into key/value pairs with the standard library.
void BM_PeerSplitLines(benchmark::State& state) {
  const std::string path = IniPath(state.range(0));
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    size_t pairs = 0;
    while (std::getline(in, line))
      if (line.find('=') != std::string::npos) ++pairs;
    benchmark::DoNotOptimize(pairs);
  }
}
// Only 5,000, the size both INI ratios compare against.
BENCHMARK(BM_PeerSplitLines)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_SettingsWrites300(benchmark::State& state) {
  // The private home is where the settings writes land.
  cz::bench::UseTemporaryHome();
  for (auto _ : state)
    for (int i = 0; i < 300; ++i) cz::AppSettings().PutInt(u"Player", u"Volume", i);
}
// Three fixed iterations give the "/iterations:3" names used in main.
BENCHMARK(BM_SettingsWrites300)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: 300 durable replacements of a file of the same size, by hand.
void BM_PeerDurableWrites300(benchmark::State& state) {
  const std::string dir = cz::bench::UseTemporaryHome();
  std::string body;
  // The body is the program's registry.reg from its app folder, so the peer writes the same number
  // of bytes the settings store holds.
  cz::ReadWholeFile(cz::AppDir() + u"registry.reg", body);
  for (auto _ : state)
    for (int i = 0; i < 300; ++i) {
      const std::string tmp = dir + "/peer.tmp";
      // Each replacement truncates a temporary file, writes the whole body, syncs it, closes it
      // and renames it over peer.reg, so peer.reg always holds a complete body.
      const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      (void)!::write(fd, body.data(), body.size());
      ::fsync(fd);
      ::close(fd);
      ::rename(tmp.c_str(), (dir + "/peer.reg").c_str());
    }
}
BENCHMARK(BM_PeerDurableWrites300)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // The last pair's aim of close to 1 means each settings write should cost about one durable
  // replacement.
  return cz::bench::RunWithRatios(
      argc, argv,
      {{"5,000 INI keys read one by one vs splitting the file", "BM_IniReadKeys/5000", "BM_PeerSplitLines/5000",
        "a small multiple of one pass; linear (see BigO)"},
       {"5,000 INI keys after LoadAll vs splitting the file", "BM_IniLoadAllThenReadKeys/5000",
        "BM_PeerSplitLines/5000", "a small multiple of one pass"},
       {"300 written-through settings writes vs durable writes", "BM_SettingsWrites300/iterations:3",
        "BM_PeerDurableWrites300/iterations:3", "close to 1"}});
}
