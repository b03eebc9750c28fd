// Reading an LRC file must cost time in proportion to its size, near a plain pass over its lines;
// the current-line search runs on every position tick and should touch a line or two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>

#include "bench_main.h"
#include "lyrics/kz_data.h"
#include "base/text.h"

namespace {

// A UTF-8 LRC file of about megabytes MB: header tags, timed lines with non-ASCII words, some word
// tags and repeated chorus lines with two time tags.
std::string LrcFile(int64_t megabytes) {
  // The name carries the size, so the 1 MB and 4 MB runs write separate files in the shared
  // private home; trunc makes a second call rewrite the file from the start.
  const std::string path = cz::bench::UseTemporaryHome() + "/song" + std::to_string(megabytes) + ".lrc";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The five header lines are not added to written, so the file ends up slightly larger than the
  // target.
  out << "[ti:Benchmark]\r\n[ar:Cadenzo]\r\n[al:Large]\r\n[by:bench]\r\n[offset:150]\r\n";
  // The shift multiplies by 1,048,576: an argument of 4 gives a target of 4,194,304 bytes of timed
  // lines.
  const int64_t target = megabytes << 20;
  int64_t written = 0;
  // The loop stops after the first line that reaches or passes the target, so the file overshoots
  // by less than one line.
  for (int64_t i = 0; written < target; ++i) {
    // Lines start 1.5 s apart, t in milliseconds; for i = 100, t = 150000 gives minutes 2, seconds
    // 150 % 60 = 30 and hundredths 15000 % 100 = 0, so the tag is [02:30.00].
    const int64_t t = i * 1500;
    // The minutes field widens past two digits on long files; 40 bytes leave room for it, and
    // snprintf truncates rather than write past the buffer.
    char tag[40];
    std::snprintf(tag, sizeof tag, "[%02lld:%02lld.%02lld]", static_cast<long long>(t / 60000),
                  static_cast<long long>(t / 1000 % 60), static_cast<long long>(t / 10 % 100));
    std::string line = tag;
    // Every seventh line has an inner time tag in angle brackets among multibyte UTF-8 words; the
    // others end in multibyte characters, so every line makes the reader decode UTF-8.
    if (i % 7 == 0) line += "Caf\xC3\xA9 au lait <00:00.50>\xE2\x99\xAA chanson num\xC3\xA9ro " + std::to_string(i);
    else line += "Line number " + std::to_string(i) + " of the benchmark song, \xE6\xAD\x8C\xE8\xAF\x8D";
    line += "\r\n";
    out << line;
    // Counts each line's bytes including the CRLF, which is what brings the loop to its target.
    written += static_cast<int64_t>(line.size());
  }
  return path;
}

void BM_ParseLrcFile(benchmark::State& state) {
  // The file is written before the timed loop, so only reading it is measured.
  const std::string path = LrcFile(state.range(0));
  const std::u16string wide = cz::PathFromNative(path);
  for (auto _ : state) {
    // A fresh document in each iteration means no lines carry over from the previous read.
    cz::CKzData doc;
    doc.SetSongLength(INT32_MAX);
    // A failed load marks the run as failed in the report instead of timing a partial read.
    if (doc.OpenFile(wide, false, 0) != cz::kOk) state.SkipWithError("load failed");
    // Using the line count keeps the compiler from dropping the read as having no effect.
    benchmark::DoNotOptimize(doc.GetLineCount());
  }
  // The bytes use the nominal size (range << 20), not the file's exact length, the same figure as
  // the wc run so their rates compare.
  state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
  // N is the size in MB, so the oN fit compares the 1 MB and 4 MB times.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseLrcFile)->Arg(1)->Arg(4)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// The floor: counting the same file's lines with wc (its start-up included).
void BM_PeerWcLines(benchmark::State& state) {
  const std::string path = LrcFile(state.range(0));
  // Output goes to /dev/null, so the run times wc's start-up plus one pass over the file.
  const std::string command = "wc -l < '" + path + "' > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("wc failed");
  state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}
BENCHMARK(BM_PeerWcLines)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

constexpr int kLines = 10000;
constexpr int32_t kLineLength = 3000;
// Over 10,000 lines of 3,000 ms the positions run to 30,000,000 ms, giving 600,000 ticks, 60 in
// each line.
constexpr int32_t kTick = 50;  // the player's position timer

void FillDocument(cz::CKzData& doc) {
  // Lines are back to back: line i covers 3000·i up to 3000·i + 3000, so the lines are sorted by
  // both begin and end.
  for (int i = 0; i < kLines; ++i) {
    auto line = std::make_unique<cz::LyricsLine>();
    line->begin = i * kLineLength;
    line->end = line->begin + kLineLength;
    // One fragment spanning the whole line.
    line->fragments.push_back({0, line->begin, line->end, 0, u"words"});
    // AppendLine takes the line over through the unique_ptr.
    doc.AppendLine(std::move(line));
  }
}

std::vector<int32_t> Positions(bool random) {
  std::vector<int32_t> p;
  for (int32_t t = 0; t < kLines * kLineLength; t += kTick) p.push_back(t);
  // The fixed seed gives every run the same shuffled order, so sequential and random runs visit
  // the same positions.
  if (random) std::shuffle(p.begin(), p.end(), std::mt19937(1));
  return p;
}

void FindCurrent(benchmark::State& state, bool random) {
  cz::CKzData doc;
  FillDocument(doc);
  const auto positions = Positions(random);
  // k wraps to 0 after the last position, so runs with more iterations than positions go round
  // again.
  size_t k = 0;
  for (auto _ : state) {
    // The position is set before each search; FindCurrentLine is given the document's own timed
    // lines.
    doc.SetPlayPosition(positions[k]);
    benchmark::DoNotOptimize(doc.FindCurrentLine(doc.GetTimedLines()));
    if (++k == positions.size()) k = 0;
  }
}
void BM_FindCurrentLineSequential(benchmark::State& state) { FindCurrent(state, false); }
void BM_FindCurrentLineRandom(benchmark::State& state) { FindCurrent(state, true); }
BENCHMARK(BM_FindCurrentLineSequential);
BENCHMARK(BM_FindCurrentLineRandom);

// The peer: a binary search for the first line ending after the position.
void BM_PeerBinarySearch(benchmark::State& state) {
  // Built like the FindCurrent document and fed the same shuffled positions, so it is the baseline
  // for both orders.
  cz::CKzData doc;
  FillDocument(doc);
  const auto& lines = doc.GetTimedLines();
  const auto positions = Positions(true);
  size_t k = 0;
  for (auto _ : state) {
    const int32_t p = positions[k];
    auto it = std::upper_bound(lines.begin(), lines.end(), p,
                               [](int32_t pos, const cz::LyricsLine* l) { return pos < l->end; });
    benchmark::DoNotOptimize(it);
    if (++k == positions.size()) k = 0;
  }
}
BENCHMARK(BM_PeerBinarySearch);

}  // namespace

int main(int argc, char** argv) {
  // The names match the printed benchmark names, including the /4 and /1 arguments; a pair whose
  // benchmark did not run prints no ratio.
  return cz::bench::RunWithRatios(
      argc, argv,
      {{"reading a 4 MB UTF-8 LRC file vs wc -l on it", "BM_ParseLrcFile/4", "BM_PeerWcLines/4",
        "100 MB/s or more (see bytes_per_second); linear from 1 to 4 MB (see BigO)"},
       {"reading a 1 MB UTF-8 LRC file vs wc -l on it", "BM_ParseLrcFile/1", "BM_PeerWcLines/1", "a small multiple"},
       {"current line per 50 ms tick, 10,000 lines, in play order vs binary search", "BM_FindCurrentLineSequential",
        "BM_PeerBinarySearch", "below 1"},
       {"current line at random positions, 10,000 lines, vs binary search", "BM_FindCurrentLineRandom",
        "BM_PeerBinarySearch", "a linear walk: expected well above 1"}});
}
