/*
 * Turns a decoded search into the protocol's answer. The index returns at most options.candidates
 * rows, each of which is rescored with the client's own name matching and stable-sorted from best
 * to worst. The requested page of pageSize items then becomes KzFileInfo entries whose links point
 * back to this server's "/files/" route.
 */
#include "lyricsd/search_answer.h"

#include <algorithm>

#include "lyricsd/lyrics_scan.h"
#include "lyricsserver/kz_names.h"
#include "online/online_results.h"
#include "base/text.h"

namespace cz {

// Each byte outside the unreserved set and '/' becomes "%" plus two uppercase hex digits, so a
// space becomes "%20", and every byte of a multibyte UTF-8 character is encoded separately.
std::string PercentEncodePath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

KzMsgRetSearch AnswerSearch(ILyricsIndex& index, const KzMsgCmdSearch& request, const AnswerOptions& options,
                            std::string& error) {
  KzMsgRetSearch answer;
  answer.orgCmd = std::u16string(KzCommandName(kKzCmdSearch));
  answer.fileType = request.fileType;
  answer.artist = request.artist;
  answer.title = request.title;
  IndexQuery query;
  query.titleKey = SearchKey(request.title);
  query.artistKey = SearchKey(request.artist);
  query.limit = options.candidates;
  // SearchKey drops everything but letters and digits, so names made only of punctuation end up
  // here.
  if (query.titleKey.empty() && query.artistKey.empty()) {
    answer.result = kKzBadCmdParam;
    answer.msg = u"Nothing to search for: the artist and title have no letters or digits.";
    return answer;
  }
  std::vector<IndexedLyrics> found;
  if (!index.Find(query, found, error)) {
    answer.result = kFailed;
    answer.msg = u"The server's index failed; try again later.";
    return answer;
  }

  struct Scored {
    int score;
    const IndexedLyrics* file;
  };
  const SearchedSong song = SearchedSong::Of(request.artist, request.title);
  std::vector<Scored> scored;
  scored.reserve(found.size());
  for (const IndexedLyrics& f : found) {
    // Only the score is kept from the result item; the pointers into found stay valid because
    // found is not changed after this.
    scored.push_back({MakeResultItem(song, f.artist, f.title, DisplayFileName(f.path), {}, {}, {}, false).score, &f});
  }
  // The index's order (the closest names first) breaks ties.
  std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });

  const size_t pageSize = std::max<size_t>(1, options.pageSize);
  // There is always at least one page, even with no matches; for example, 45 matches at 20 per
  // page give (45 + 19) / 20 = 3 pages.
  answer.pageCount = static_cast<int32_t>(std::max<size_t>(1, (scored.size() + pageSize - 1) / pageSize));
  answer.curPage = request.requestPage;
  // A negative page is pushed past the end so that it reports not found; with 45 matches, page 2
  // starts at 40 and holds items 40 to 44.
  const size_t first = request.requestPage < 0 ? scored.size() : static_cast<size_t>(request.requestPage) * pageSize;
  // This also covers an empty candidate list, since 0 >= 0.
  if (first >= scored.size()) {
    answer.result = kNotFound;
    return answer;
  }
  for (size_t i = first; i < std::min(scored.size(), first + pageSize); ++i) {
    const IndexedLyrics& f = *scored[i].file;
    KzFileInfo info;
    info.fileType = kKzFileLyrics;
    info.artist = f.artist;
    info.title = f.title;
    info.album = f.album;
    info.fileName = DisplayFileName(f.path);
    info.linkType = kKzLinkUrl;
    info.link = Utf8ToUtf16(options.linkBase + "/files/" + PercentEncodePath(f.path));
    info.matchValue = scored[i].score;
    info.timeLength = f.timeLength;
    info.encoding = f.encoding;
    answer.files.push_back(std::move(info));
  }
  answer.result = kOk;
  return answer;
}

}  // namespace cz
