// Recognising the code page of unmarked legacy lyrics runs before every such file is read: its
// cost should stay under a tenth of reading the file. Detection (uchardet, then the check that the
// answer decodes) against parsing the same GBK lyrics with their encoding named, for 4 KB and 1 MB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "bench_main.h"
#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "platform/codepage.h"

namespace {

constexpr int kGb2312Row = 4;

// Timed lines of common Chinese characters in GBK, about `size` bytes.
std::string GbkLyrics(size_t size) {
  static const std::u16string kCommon =
      u"的一是不了人我在有他这中大来上个国到说们为子和你地出会也时要就可以对生能而那得于着下自之年过发后作里"
      u"如家多成方么去法学都同现当没动面起看定天分还进好小部其些主样理心她本前开但因只从想实日军者意无力它与"
      u"长把机十民第公此已工使情明性知全三又关点正业外将两高间由问很最重并物手应战向头文体政美相见被利什二等"
      u"风花雪月春秋夜梦爱歌唱泪笑雨星光";
  std::mt19937 rng(936);
  std::u16string text;
  int line = 0;
  std::string bytes;
  while (bytes.size() < size) {
    const int cs = line++ * 347;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%02d:%02d.%02d]", cs / 6000 % 100, cs / 100 % 60, cs % 100);
    std::u16string l;
    for (const char* p = stamp; *p; ++p) l += static_cast<char16_t>(*p);
    const int words = 6 + static_cast<int>(rng() % 10);
    for (int w = 0; w < words; ++w) l += kCommon[rng() % kCommon.size()];
    l += u"\r\n";
    bytes += cz::WideToBytes(l, kGb2312Row);
  }
  return bytes;
}

const std::string& Lyrics(int64_t kilobytes) {
  static const std::string small = GbkLyrics(4 << 10);
  static const std::string large = GbkLyrics(1 << 20);
  return kilobytes == 4 ? small : large;
}

void BM_DetectLegacyCodePage(benchmark::State& state) {
  cz::SetSystemCodePage(0);
  if (!cz::SystemCodePageIsLocaleDefault()) return state.SkipWithError("CADENZO_CODEPAGE is set: no detection");
  const std::string& bytes = Lyrics(state.range(0));
  if (cz::DetectLegacyCodePage(bytes) != 936) return state.SkipWithError("not recognised as GBK");
  for (auto _ : state) benchmark::DoNotOptimize(cz::ResolveUndeclaredEncoding(bytes, 0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DetectLegacyCodePage)->Arg(4)->Arg(1024)->Unit(benchmark::kMicrosecond);

// The peer: reading the same bytes into the document with the encoding named (no detection).
void BM_ParseGbkLrc(benchmark::State& state) {
  const std::string& bytes = Lyrics(state.range(0));
  for (auto _ : state) {
    cz::CKzData doc;
    doc.SetSongLength(INT32_MAX);
    if (doc.LoadText(bytes, true, false, true, kGb2312Row) != cz::kOk) return state.SkipWithError("load failed");
    benchmark::DoNotOptimize(doc.GetLineCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ParseGbkLrc)->Arg(4)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return cz::bench::RunWithRatios(argc, argv,
                                  {{"4 KB of GBK lyrics: recognising the code page vs reading them",
                                    "BM_DetectLegacyCodePage/4", "BM_ParseGbkLrc/4", "under 0.10"},
                                   {"1 MB of GBK lyrics: recognising the code page vs reading them",
                                    "BM_DetectLegacyCodePage/1024", "BM_ParseGbkLrc/1024", "under 0.10"}});
}
