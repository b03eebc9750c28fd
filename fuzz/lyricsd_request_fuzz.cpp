// What cadenzo-lyricsd reads of a request itself: the search body (a packet holding the search),
// the served path of a GET, and the search keys made of the names. First byte chooses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lyricsd/lyrics_index.h"
#include "lyricsd/search_request.h"
#include "lyricsd/served_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static cz::CKzAccountTable* table = [] {
    auto* t = new cz::CKzAccountTable;
    t->SetKey(4, "CzLyrics04");
    t->SetFollowServer(false);
    return t;
  }();
  if (size == 0) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    const auto relative = cz::ServedRelativePath(input);
    // Whatever is accepted names a lyrics file or the version file below the root.
    if (relative &&
        (relative->empty() || (*relative)[0] == '/' || relative->starts_with("../") || relative->starts_with("./") ||
         relative->find("/../") != std::string::npos || relative->find('\0') != std::string::npos))
      std::abort();
    return 0;
  }
  const cz::SearchRequest request = cz::DecodeSearchRequest(input, *table);
  if (request.result == cz::kOk) {
    cz::SearchKey(request.search.artist);
    cz::SearchKey(request.search.title);
  }
  const cz::KzMsgRetSearch answer = cz::RefusedSearch(request, request.result, u"");
  cz::EncodeSearchAnswer(answer, request, *table);
  return 0;
}
