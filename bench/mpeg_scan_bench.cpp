// What opening a 10-minute VBR MP3 costs when it has no Xing header and its frames are counted by
// the walk over their headers, against the same song with a Xing header (no walk) and against
// reading the file once in 16 KB pieces (the least a walk can cost). Then a seek to 9 minutes in
// the song with a Xing header, whose first seek walks up to the target.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_main.h"
#include "engine/decoders/mp3/mpeg_scan.h"
#include "engine/input/media_input.h"
#include "base/text.h"

namespace {

using namespace cz::engine;

// Two encodings of one 10-minute sweep: with the Xing header and without (lame -t).
const std::string& Folder() {
  static const std::string folder = [] {
    const std::string dir = cz::bench::UseTemporaryHome();
    const std::string cmd =
        "cd '" + dir +
        "' && sox -n -r 44100 -c 2 -b 16 long.wav synth 600 sine 100-8000 sine 440 gain -4 2>/dev/null"
        " && lame --quiet -V 4 long.wav xing.mp3 && lame --quiet -V 4 -t long.wav plain.mp3"
        " && rm long.wav";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "bench_mpeg_scan: sox and lame are needed\n");
    return dir;
  }();
  return folder;
}

Ref<IMediaInput> OpenSong(const char* name) {
  Ref<IMediaInput> in(new CMILocalFile);
  in->Open(cz::PathFromNative(Folder() + "/" + name));
  return in;
}

void Scan(benchmark::State& state, const char* name) {
  Ref<IMediaInput> in = OpenSong(name);
  for (auto _ : state) {
    MpegStreamInfo info;
    CMpegFrameIndex index;
    if (ScanMpegStream(*in, info, index) != cz::kOk || info.length < 590000) state.SkipWithError("not scanned");
    benchmark::DoNotOptimize(info.frames);
  }
}
void BM_OpenVbrWithoutXingHeader(benchmark::State& state) { Scan(state, "plain.mp3"); }
BENCHMARK(BM_OpenVbrWithoutXingHeader)->Unit(benchmark::kMillisecond);
void BM_OpenVbrWithXingHeader(benchmark::State& state) { Scan(state, "xing.mp3"); }
BENCHMARK(BM_OpenVbrWithXingHeader)->Unit(benchmark::kMillisecond);

void BM_ReadTheFileOnce(benchmark::State& state) {
  Ref<IMediaInput> in = OpenSong("plain.mp3");
  std::string buffer(16384, '\0');
  for (auto _ : state) {
    in->SeekTo(0, IMediaInput::kFromStart);
    while (in->Read(buffer.data(), buffer.size()) > 0) {}
  }
}
BENCHMARK(BM_ReadTheFileOnce)->Unit(benchmark::kMillisecond);

void BM_FirstSeekToNineMinutes(benchmark::State& state) {
  Ref<IMediaInput> in = OpenSong("xing.mp3");
  MpegStreamInfo info;
  CMpegFrameIndex index;
  ScanMpegStream(*in, info, index);
  for (auto _ : state) {
    index.Reset(info.audioStart, info.audioEnd);
    benchmark::DoNotOptimize(SeekPointInStream(*in, info, index, 540000).offset);
  }
}
BENCHMARK(BM_FirstSeekToNineMinutes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return cz::bench::RunWithRatios(
      argc, argv,
      {{"opening a 10-minute VBR MP3: walk without Xing vs with Xing", "BM_OpenVbrWithoutXingHeader",
        "BM_OpenVbrWithXingHeader", "the walk under 50 ms"},
       {"walk vs reading the file once", "BM_OpenVbrWithoutXingHeader", "BM_ReadTheFileOnce", "at most 3"}});
}
