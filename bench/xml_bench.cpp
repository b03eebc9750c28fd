// A large WPL playlist (10,000 entries, about 1.6 MB) is the biggest XML the program reads; it
// should load at least as fast as libxml2 builds its tree of the same bytes.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <string>

#include "bench_main.h"
#include "xml/simple_xml.h"

namespace {

// Built once on first use and shared, so both parsers read exactly the same bytes and building the
// text is never timed.
const std::string& WplDocument() {
  static const std::string doc = [] {
    std::string s =
        "<?xml version=\"1.0\" encoding='UTF-8'?>\r\n<smil>\r\n    <head>\r\n"
        "        <meta name=\"Generator\" content=\"Microsoft Windows Media Player -- 12.0.19041.1\"/>\r\n"
        "        <meta name=\"ItemCount\" content=\"10000\"/>\r\n        <title>Everything</title>\r\n"
        "    </head>\r\n    <body>\r\n        <seq>\r\n";
    // The non-ASCII UTF-8 bytes and the escaped ampersand make both parsers decode multibyte text
    // and an entity reference.
    const char* artists[] = {"Beyonc\xC3\xA9", "Simon &amp; Garfunkel", "The Band",
                             "\xE5\x91\xA8\xE6\x9D\xB0\xE5\x80\xAB"};
    for (int i = 0; i < 10000; ++i) {
      const std::string n = std::to_string(i);
      // The numbers in each src, tid and cid differ per entry, so no two lines are alike; at about
      // 160 bytes a line the 10,000 entries reach roughly 1.6 MB.
      s += "            <media src=\"..\\Music\\" + std::string(artists[i % 4]) + "\\Album " + std::to_string(i / 12) +
           "\\" + std::to_string(i % 12 + 1) + " - Song title number " + n + ".mp3\" tid=\"{6C2A" + n +
           "-7D3E-4B8F-9A1C-2E5D6F7A8B9C}\" cid=\"{0F1E2D3C-" + n + "}\"/>\r\n";
    }
    s += "        </seq>\r\n    </body>\r\n</smil>\r\n";
    return s;
  }();
  return doc;
}

void BM_CSimpleXMLLoadWpl(benchmark::State& state) {
  const std::string& bytes = WplDocument();
  for (auto _ : state) {
    // A fresh document each iteration, so building and destroying the tree are both in the time,
    // as they are for libxml2.
    cz::CSimpleXML doc;
    if (!doc.LoadBuffer(bytes)) state.SkipWithError("not loaded");
    benchmark::DoNotOptimize(doc.Root());
  }
  // Gives a throughput figure alongside the time per load.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CSimpleXMLLoadWpl)->Unit(benchmark::kMillisecond);

void BM_Libxml2ReadMemoryWpl(benchmark::State& state) {
  const std::string& bytes = WplDocument();
  for (auto _ : state) {
    // XML_PARSE_NONET stops libxml2 from fetching anything over the network while it parses.
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc) state.SkipWithError("not loaded");
    benchmark::DoNotOptimize(doc);
    // Freed inside the loop so the teardown is timed, as the CSimpleXML destructor is.
    xmlFreeDoc(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Libxml2ReadMemoryWpl)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return cz::bench::RunWithRatios(argc, argv,
                                  {{"10,000-entry WPL playlist: CSimpleXML load vs libxml2 xmlReadMemory",
                                    "BM_CSimpleXMLLoadWpl", "BM_Libxml2ReadMemoryWpl", "at most 1"}});
}
