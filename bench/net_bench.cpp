// One lyrics search end to end on loopback (client CPU time, median of the repetitions) and a
// 50 MiB chunked download, each beside curl doing the same against the same server.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench_main.h"
#include "lyricsserver/kz_client_session.h"
#include "net/http_client.h"
#include "base/text.h"
#include "test_server.h"

namespace {

// 52,428,800 bytes.
constexpr int64_t kDownloadBytes = 50 * 1024 * 1024;

// One server per framing, made on the first call and kept for the rest of the process; any framing
// other than "chunked" maps to the length server.
cz::test::LyricsTestServer& Server(const char* framing) {
  static std::unique_ptr<cz::test::LyricsTestServer> length, chunked;
  auto& s = std::string_view(framing) == "chunked" ? chunked : length;
  if (!s)
    s = std::make_unique<cz::test::LyricsTestServer>(std::vector<std::string>{std::string("--framing=") + framing});
  // Without a running server no benchmark here can run, so the process stops.
  if (!s->Started()) std::abort();
  return *s;
}

void Shell(const std::string& command) {
  // Any non-zero exit stops the whole binary, not only the current benchmark.
  if (std::system(command.c_str()) != 0) std::abort();
}

void BM_KzSearchLoopback(benchmark::State& state) {
  // The private home is set up before any client session is made.
  cz::bench::UseTemporaryHome();
  const int port = Server("length").Port();
  for (auto _ : state) {
    // A fresh session per iteration, so each timed search includes Init and the connection to the
    // server.
    cz::CKzClientSession session;
    session.Init(u"bench");
    session.SetServer("127.0.0.1", port);
    cz::KzMsgRetSearch answer;
    cz::NetResult r = session.Connect();
    // The search runs only after a successful Connect; r keeps whichever step failed first.
    if (r.Ok()) r = session.Search(u"harbour", u"tide", true, 0, answer);
    // Success needs exactly two files in the answer, so an empty or partial reply counts as
    // failed.
    if (!r.Ok() || answer.files.size() != 2) state.SkipWithError("search failed");
  }
}
// Five repetitions add "/repeats:5" to the name that main looks up; the default CPU time measures
// this client's own work.
BENCHMARK(BM_KzSearchLoopback)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// The same search as a plain packet POSTed by curl (curl's own start-up included: its real time).
void BM_CurlSearchLoopback(benchmark::State& state) {
  const std::string home = cz::bench::UseTemporaryHome();
  const std::string request = home + "/search.xml";
  // The request body is written once, outside the timed loop.
  if (FILE* f = std::fopen(request.c_str(), "wb")) {
    std::fputs(
        "<?xml version=\"1.0\" encoding='utf-8'?>\r\n <search filetype=\"lyrics\" artist=\"harbour\" "
        "title=\"tide\" ProtoVer=\"0.9\" />\r\n",
        f);
    std::fclose(f);
  }
  const std::string command =
      "curl -s -o /dev/null --data-binary @" + request + " " + Server("length").Url("/searchlyrics.htm");
  for (auto _ : state) Shell(command);
}
// curl's work happens in a child process that this process's CPU time would miss, so real time is
// measured.
BENCHMARK(BM_CurlSearchLoopback)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Download50MiBChunked(benchmark::State& state) {
  const int port = Server("chunked").Port();
  cz::HttpLimits limits;
  // One byte more than the body the server is asked for.
  limits.maxBody = kDownloadBytes + 1;
  for (auto _ : state) {
    cz::CHttpClient client;
    client.SetLimits(limits);
    // The query asks the chunked server for exactly kDownloadBytes.
    client.SetRequest(u"127.0.0.1", u"/big?bytes=" + cz::IntToText(kDownloadBytes), u"", port);
    int status = 0;
    int64_t received = 0;
    // Counted and dropped, as curl writes to /dev/null.
    const cz::BodySink sink = [&received](std::string_view piece) {
      received += static_cast<int64_t>(piece.size());
      return cz::kOk;
    };
    cz::NetResult r = client.Connect();
    if (r.Ok()) r = client.SendRequest();
    // Each step runs only after the one before it succeeds.
    if (r.Ok()) r = client.ReceiveResponse(status, sink);
    // A short or long body counts as failed even when every call succeeded.
    if (!r.Ok() || received != kDownloadBytes) state.SkipWithError("download failed");
  }
  state.SetBytesProcessed(state.iterations() * kDownloadBytes);
}
// Five fixed iterations of wall time give the "/iterations:5/real_time" names used in main.
BENCHMARK(BM_Download50MiBChunked)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CurlDownload50MiBChunked(benchmark::State& state) {
  // Same server and byte count as the client download, with the body dropped.
  const std::string command =
      "curl -s -o /dev/null " + Server("chunked").Url("/big?bytes=" + std::to_string(kDownloadBytes));
  for (auto _ : state) Shell(command);
  // Same bytes per iteration as the client run, so the throughputs compare.
  state.SetBytesProcessed(state.iterations() * kDownloadBytes);
}
BENCHMARK(BM_CurlDownload50MiBChunked)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Each ratio divides our per-iteration time by curl's; both names carry the suffixes their
  // options add.
  return cz::bench::RunWithRatios(
      argc, argv,
      {{"one search on loopback: CKzClientSession vs curl POST", "BM_KzSearchLoopback/repeats:5",
        "BM_CurlSearchLoopback/repeats:5/real_time", "client CPU under 1 ms (median above)"},
       {"50 MiB chunked download: CHttpClient vs curl", "BM_Download50MiBChunked/iterations:5/real_time",
        "BM_CurlDownload50MiBChunked/iterations:5/real_time", "at most 1.25 (0.8x curl's throughput)"}});
}
