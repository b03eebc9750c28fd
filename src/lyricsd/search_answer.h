// Answering a search: the index's candidates scored the way the client scores names (best first),
// cut into pages, as the protocol's answer.
#pragma once
#include <string>

#include "lyricsd/lyrics_index.h"
#include "lyricsserver/kz_messages.h"

namespace cz {

struct AnswerOptions {
  std::string linkBase;  // "http://host:port", links are linkBase + "/files/" + the encoded path
  size_t pageSize = 20;
  size_t candidates = 100;  // the closest names by the index's order, scored here
};

// NOT_FOUND for no match or a page past the last; BAD_CMD_PARAM for nothing to look for; FAILED
// when the index fails (the reason goes to error, not to the client).
KzMsgRetSearch AnswerSearch(ILyricsIndex& index, const KzMsgCmdSearch& request, const AnswerOptions& options,
                            std::string& error);

// A relative path as a URL path: unreserved characters and '/' as they are, every other byte %XX.
std::string PercentEncodePath(std::string_view path);

}  // namespace cz
