// Converting lyrics text between code pages and UTF-16 should cost what ICU's own
// converter loop costs: BytesToWide and WideToBytes against ucnv_toUChars / ucnv_fromUChars called
// directly on a converter opened once, over 1 MB of CP936 text, in the same run.
#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_main.h"
#include "lyrics/encoding.h"
#include "platform/codepage.h"

namespace {

constexpr int kGb2312Row = 4;  // code page 936

// About 1 MB of CP936 bytes made from generated Chinese lyrics: timed LRC lines of CJK ideographs
// (U+4E00..U+9FA5, all in the code page) with some ASCII and full-width punctuation.
const std::u16string& ChineseText() {
  static const std::u16string text = [] {
    std::mt19937 rng(936);
    std::u16string t;
    size_t bytes = 0;  // in CP936: one per ASCII character, two per other
    int line = 0;
    while (bytes < (size_t{1} << 20)) {
      const size_t before = t.size();
      const int cs = line * 347;
      char stamp[32];
      std::snprintf(stamp, sizeof stamp, "[%02d:%02d.%02d]", cs / 6000 % 100, cs / 100 % 60, cs % 100);
      for (const char* p = stamp; *p; ++p) t += static_cast<char16_t>(*p);
      const int words = 6 + static_cast<int>(rng() % 14);
      for (int w = 0; w < words; ++w) t += static_cast<char16_t>(0x4E00 + rng() % (0x9FA5 - 0x4E00 + 1));
      t += rng() % 3 == 0 ? u"\uFF0C" : u"";  // full-width comma
      t += u"\r\n";
      for (size_t i = before; i < t.size(); ++i) bytes += t[i] < 0x80 ? 1 : 2;
      ++line;
    }
    return t;
  }();
  return text;
}

const std::string& Cp936Bytes() {
  static const std::string bytes = [] {
    bool lossy = true;
    std::string b = cz::WideToBytes(ChineseText(), kGb2312Row, &lossy);
    if (lossy || b.size() < (size_t{1} << 20)) std::abort();
    return b;
  }();
  return bytes;
}

void BM_BytesToWide_Cp936(benchmark::State& state) {
  const std::string& bytes = Cp936Bytes();
  for (auto _ : state) benchmark::DoNotOptimize(cz::BytesToWide(bytes, kGb2312Row));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BytesToWide_Cp936)->Unit(benchmark::kMillisecond);

// The peer: ICU's converter opened once, the output buffer made once, ucnv_toUChars in the loop.
void BM_IcuToUChars_Cp936(benchmark::State& state) {
  const std::string& bytes = Cp936Bytes();
  UErrorCode err = U_ZERO_ERROR;
  UConverter* c = ucnv_open(cz::IcuConverterName(936), &err);
  std::u16string out(bytes.size(), u'\0');
  for (auto _ : state) {
    err = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(c, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &err);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(out.data());
  }
  if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING) state.SkipWithError("ICU failed");
  ucnv_close(c);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_IcuToUChars_Cp936)->Unit(benchmark::kMillisecond);

void BM_WideToBytes_Cp936(benchmark::State& state) {
  const std::u16string& text = ChineseText();
  for (auto _ : state) benchmark::DoNotOptimize(cz::WideToBytes(text, kGb2312Row));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Cp936Bytes().size()));
}
BENCHMARK(BM_WideToBytes_Cp936)->Unit(benchmark::kMillisecond);

void BM_IcuFromUChars_Cp936(benchmark::State& state) {
  const std::u16string& text = ChineseText();
  UErrorCode err = U_ZERO_ERROR;
  UConverter* c = ucnv_open(cz::IcuConverterName(936), &err);
  ucnv_setSubstChars(c, "?", 1, &err);
  std::string out(text.size() * 2 + 16, '\0');
  for (auto _ : state) {
    err = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()), text.data(),
                                      static_cast<int32_t>(text.size()), &err);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(out.data());
  }
  if (U_FAILURE(err)) state.SkipWithError("ICU failed");
  ucnv_close(c);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Cp936Bytes().size()));
}
BENCHMARK(BM_IcuFromUChars_Cp936)->Unit(benchmark::kMillisecond);

// Readers convert a line or a tag value at a time: the same megabyte in its lines.
std::vector<std::string_view> Cp936Lines() {
  std::vector<std::string_view> lines;
  const std::string& bytes = Cp936Bytes();
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find('\n', start);
    end = end == std::string::npos ? bytes.size() : end + 1;
    lines.push_back(std::string_view(bytes).substr(start, end - start));
    start = end;
  }
  return lines;
}

void BM_BytesToWide_Cp936Lines(benchmark::State& state) {
  const auto lines = Cp936Lines();
  for (auto _ : state)
    for (std::string_view line : lines) benchmark::DoNotOptimize(cz::BytesToWide(line, kGb2312Row));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Cp936Bytes().size()));
  state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_BytesToWide_Cp936Lines)->Unit(benchmark::kMillisecond);

// The peer keeps one converter and one buffer for all lines.
void BM_IcuToUChars_Cp936Lines(benchmark::State& state) {
  const auto lines = Cp936Lines();
  UErrorCode err = U_ZERO_ERROR;
  UConverter* c = ucnv_open(cz::IcuConverterName(936), &err);
  std::u16string out(4096, u'\0');
  for (auto _ : state)
    for (std::string_view line : lines) {
      err = U_ZERO_ERROR;
      benchmark::DoNotOptimize(ucnv_toUChars(c, out.data(), static_cast<int32_t>(out.size()), line.data(),
                                             static_cast<int32_t>(line.size()), &err));
    }
  ucnv_close(c);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Cp936Bytes().size()));
}
BENCHMARK(BM_IcuToUChars_Cp936Lines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return cz::bench::RunWithRatios(argc, argv,
                                  {{"1 MB CP936 to UTF-16: BytesToWide vs ucnv_toUChars", "BM_BytesToWide_Cp936",
                                    "BM_IcuToUChars_Cp936", "within 1.2"},
                                   {"1 MB CP936 from UTF-16: WideToBytes vs ucnv_fromUChars", "BM_WideToBytes_Cp936",
                                    "BM_IcuFromUChars_Cp936", "within 1.2"},
                                   {"1 MB CP936 to UTF-16 a line at a time", "BM_BytesToWide_Cp936Lines",
                                    "BM_IcuToUChars_Cp936Lines", "within 1.5"}});
}
