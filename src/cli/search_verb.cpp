// cadenzo-cli search: one search on the lyrics server, its entries printed.
#include <cstdio>

#include "cli/verbs.h"
#include "lyricsserver/kz_client_session.h"
#include "lyricsserver/kz_names.h"
#include "platform/text.h"

namespace cz::cli {
namespace {

// "HOST:PORT" or "[IPV6]:PORT".
void ParseServer(const std::string& text, std::string& host, int& port) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) throw UsageError{"--server wants HOST:PORT: " + text};
  host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const int64_t p = ParseInteger(text.substr(colon + 1), "PORT");
  if (p < 1 || p > 65535) throw UsageError{"PORT must be 1 to 65535: " + text};
  port = static_cast<int>(p);
}

std::string EntriesText(const KzMsgRetSearch& answer) {
  std::string out = "page " + std::to_string(answer.curPage + 1) + " of " + std::to_string(answer.pageCount) + "\n";
  for (const auto& f : answer.files) {
    out += U8(f.title) + "\t" + U8(f.artist) + "\t" + U8(f.album) + "\t" + U8(KzFileTypeName(f.fileType)) + "\t" +
           U8(f.link) + "\n";
  }
  return out;
}

std::string EntriesJson(const KzMsgRetSearch& answer) {
  std::string out = "{\"result\": " + std::to_string(answer.result) + ", \"message\": " + QuoteJson(answer.msg) +
                    ", \"page\": " + std::to_string(answer.curPage) +
                    ", \"pageCount\": " + std::to_string(answer.pageCount) + ", \"entries\": [";
  for (size_t i = 0; i < answer.files.size(); ++i) {
    const KzFileInfo& f = answer.files[i];
    out += i ? ",\n  " : "\n  ";
    out += "{\"title\": " + QuoteJson(f.title) + ", \"artist\": " + QuoteJson(f.artist) +
           ", \"album\": " + QuoteJson(f.album) + ", \"type\": " + QuoteJson(KzFileTypeName(f.fileType)) +
           ", \"linkType\": " + QuoteJson(KzLinkTypeName(f.linkType)) + ", \"link\": " + QuoteJson(f.link) +
           ", \"matchValue\": " + std::to_string(f.matchValue) + ", \"timeLength\": " +
           std::to_string(f.timeLength) + ", \"encoding\": " + QuoteJson(f.encoding) + "}";
  }
  out += answer.files.empty() ? "]}\n" : "\n]}\n";
  return out;
}

int RunSearch(const CliArgs& args) {
  args.CheckAllUsed({"--page", "--server", "--json"});
  const auto& words = args.Expect(2);
  int page = 0;
  if (const auto p = args.Option("--page")) {
    const int64_t n = ParseInteger(*p, "N");
    if (n < 1 || n > 100000) throw UsageError{"--page counts from 1: " + *p};
    page = static_cast<int>(n - 1);
  }
  CKzClientSession session;
  session.Init(u"cadenzo-cli");
  if (const auto server = args.Option("--server")) {
    std::string host;
    int port = 0;
    ParseServer(*server, host, port);
    session.SetServer(host, port);
  }
  KzMsgRetSearch answer;
  NetResult r = session.Connect();
  if (r.Ok()) r = session.Search(Utf8ToUtf16(words[0]), Utf8ToUtf16(words[1]), true, page, answer);
  if (!r.Ok()) {
    std::string message = U8(r.text);
    if (!answer.msg.empty()) message += " " + U8(answer.msg);
    return Fail(message);
  }
  std::fputs((args.Flag("--json") ? EntriesJson(answer) : EntriesText(answer)).c_str(), stdout);
  return kExitOk;
}

const VerbRegistration kSearch{{"search", "search ARTIST TITLE [--page N] [--server HOST:PORT] [--json]",
                                "search the lyrics server (the settings name it, or --server) and print the entries",
                                {"--json"},
                                RunSearch}};

}  // namespace
}  // namespace cz::cli
