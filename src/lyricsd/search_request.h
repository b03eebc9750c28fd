// The body of a search request (a plain or wrapped packet holding the "search" element) and the
// answer's body, signed the way the request came.
#pragma once
#include <cstdint>
#include <string>

#include "lyricsserver/kz_messages.h"
#include "lyricsserver/kz_packet.h"

namespace cz {

struct SearchRequest {
  Result result = kOk;  // a protocol result to answer with when not OK
  std::string why;      // for the log: what was wrong, never the payload
  KzMsgCmdSearch search;
  bool wrapped = false;
  int32_t account = 0;
};

SearchRequest DecodeSearchRequest(std::string body, CKzAccountTable& accounts);

// The answer as a packet: wrapped for the request's account when the request was wrapped, plain
// otherwise (also for a request that could not be read).
std::string EncodeSearchAnswer(const KzMsgRetSearch& answer, const SearchRequest& request, CKzAccountTable& accounts);

// An answer to a request that failed before it was searched.
KzMsgRetSearch RefusedSearch(const SearchRequest& request, Result result, std::u16string msg);

}  // namespace cz
