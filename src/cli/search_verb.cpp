// cadenzo-cli search: one search on the lyrics server, its entries printed. A first page still fresh
// in the online search's cache is answered from there.
#include <cstdio>
#include <cstdlib>

#include "cli/verbs.h"
#include "lyricsserver/kz_client_session.h"
#include "lyricsserver/kz_names.h"
#include "online/cache_cli.h"
#include "online/day_number.h"
#include "online/kz_search_client.h"
#include "base/text.h"

namespace cz::cli {
namespace {

// Prints a heading and then one tab-separated row per entry: title, artist, album, type name and
// link. curPage counts from 0, so a curPage of 0 with a pageCount of 3 prints "page 1 of 3".
std::string EntriesText(const KzMsgRetSearch& answer) {
  std::string out = "page " + std::to_string(answer.curPage + 1) + " of " + std::to_string(answer.pageCount) + "\n";
  for (const auto& f : answer.files) {
    out += U8(f.title) + "\t" + U8(f.artist) + "\t" + U8(f.album) + "\t" + U8(KzFileTypeName(f.fileType)) + "\t" +
           U8(f.link) + "\n";
  }
  return out;
}

std::string EntriesJson(const KzMsgRetSearch& answer) {
  // Unlike the text form, page stays zero-based here. fromCache is always false, which sets this
  // output apart from the cached answer that PrintCached prints.
  std::string out = "{\"result\": " + std::to_string(answer.result) +
                    ", \"fromCache\": false, \"message\": " + QuoteJson(answer.msg) +
                    ", \"page\": " + std::to_string(answer.curPage) +
                    ", \"pageCount\": " + std::to_string(answer.pageCount) + ", \"entries\": [";
  for (size_t i = 0; i < answer.files.size(); ++i) {
    const KzFileInfo& f = answer.files[i];
    // Each entry starts on its own indented line. The closing bracket gets its own line only when
    // entries were written, so an empty answer ends as "[]}".
    out += i ? ",\n  " : "\n  ";
    out += "{\"title\": " + QuoteJson(f.title) + ", \"artist\": " + QuoteJson(f.artist) +
           ", \"album\": " + QuoteJson(f.album) + ", \"type\": " + QuoteJson(KzFileTypeName(f.fileType)) +
           ", \"linkType\": " + QuoteJson(KzLinkTypeName(f.linkType)) + ", \"link\": " + QuoteJson(f.link) +
           ", \"matchValue\": " + std::to_string(f.matchValue) + ", \"timeLength\": " + std::to_string(f.timeLength) +
           ", \"encoding\": " + QuoteJson(f.encoding) + "}";
  }
  out += answer.files.empty() ? "]}\n" : "\n]}\n";
  return out;
}

// The cached answer for the title when it is younger than the automatic search's hold-back.
bool PrintCached(COnlineSearch& cache, std::u16string_view artist, std::u16string_view title, bool json, int& status) {
  OnlineResultList list;
  int32_t day = 0;
  // Reads the stored list and the day number it was stored on; with no stored answer the caller
  // goes to the server.
  if (!cache.GetCached(artist, title, &list, &day)) return false;
  // The age is an absolute difference, so a day number ahead of today still gets an age. An answer
  // stored today has age 0 and prints "0 days old"; at age 1 it prints "1 day old".
  const int32_t age = std::abs(TodayDayNumber() - day);
  if (age >= kCacheFreshDays) return false;
  const std::string from = "from cache, " + std::to_string(age) + (age == 1 ? " day old" : " days old");
  // An empty stored list is an answer of "not found". In text mode it is reported as a failure
  // through status, but true is still returned, so the server is not asked.
  if (list.empty() && !json) {
    status = Fail(U8(ResultText(kNotFound)) + " (" + from + ")");
    return true;
  }
  std::string out = json ? "{\"result\": " + std::to_string(list.empty() ? kNotFound : kOk) +
                               ", \"fromCache\": true, \"daysOld\": " + std::to_string(age) + ", \"entries\": ["
                         : from + "\n";
  for (size_t i = 0; i < list.size(); ++i) {
    const OnlineResultItem& e = list[i];
    if (json)
      out += std::string(i ? "," : "") + "\n  {\"title\": " + QuoteJson(e.title) +
             ", \"artist\": " + QuoteJson(e.artist) + ", \"fileName\": " + QuoteJson(e.fileName) +
             ", \"link\": " + QuoteJson(e.address) + ", \"score\": " + std::to_string(e.score) + "}";
    else out += U8(e.title) + "\t" + U8(e.artist) + "\t\tlyrics\t" + U8(e.address) + "\n";
  }
  if (json) out += list.empty() ? "]}\n" : "\n]}\n";
  std::fputs(out.c_str(), stdout);
  status = kExitOk;
  return true;
}

int RunSearch(const CliArgs& args) {
  args.CheckAllUsed({"--page", "--server", "--json", "--no-cache"});
  // Exactly two words are expected: the artist, then the title.
  const auto& words = args.Expect(2);
  int page = 0;
  if (const auto p = args.Option("--page")) {
    const int64_t n = ParseInteger(*p, "N");
    // Users count pages from 1, and the value is kept zero-based. Only page 0 can be answered from
    // the cache below.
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
  const std::u16string artist = Utf8ToUtf16(words[0]), title = Utf8ToUtf16(words[1]);
  // The cache is skipped quietly when the player holds it.
  COnlineSearch cache(nullptr, nullptr);
  // When the databases can't be opened, the cache is neither read nor written.
  const bool cacheOpen = cache.OpenDatabases() == kOk;
  int status = kExitOk;
  if (cacheOpen && page == 0 && !args.Flag("--no-cache") &&
      PrintCached(cache, artist, title, args.Flag("--json"), status))
    return status;
  KzMsgRetSearch answer;
  NetResult r = session.Connect();
  // Search runs only after Connect succeeded, so r holds whichever step failed.
  if (r.Ok()) r = session.Search(artist, title, true, page, answer);
  // Answers are kept, an empty one too (it holds the automatic search back).
  if (cacheOpen && (r.code == kNotFound || (r.Ok() && !answer.files.empty())))
    cache.StoreResults(artist, title, u"", OnlineEntriesOf(answer));
  if (!r.Ok()) {
    // The network text comes first, followed by the server's own message when it sent one.
    std::string message = U8(r.text);
    if (!answer.msg.empty()) message += " " + U8(answer.msg);
    return Fail(message);
  }
  std::fputs((args.Flag("--json") ? EntriesJson(answer) : EntriesText(answer)).c_str(), stdout);
  return kExitOk;
}

const VerbRegistration kSearch{{"search",
                                "search ARTIST TITLE [--page N] [--server HOST:PORT] [--json] [--no-cache]",
                                "search the lyrics server (the settings name it, or --server) and print the entries; "
                                "a fresh cached answer is printed instead unless --no-cache",
                                {"--json", "--no-cache"},
                                RunSearch}};

}  // namespace
}  // namespace cz::cli
