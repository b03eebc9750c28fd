/*
 * Maps an HTTP status number to a fixed English phrase. The exact table is searched first, then
 * one fallback range per status class, then a catch-all text. Every returned pointer refers to a
 * string literal with static storage, so a caller may keep it without copying or freeing it.
 */
#include "download/http_status_text.h"

#include <utility>

namespace cz {

const char16_t* HttpStatusText(int status) {
  static constexpr std::pair<int, const char16_t*> kExact[] = {
      {200, u"OK"},
      {201, u"Created"},
      {202, u"Request recorded, will be executed later"},
      {203, u"Non-authoritative information"},
      {204, u"Request executed"},
      {205, u"Reset document"},
      {206, u"Partial Content"},
      {300, u"Multiple documents available"},
      {301, u"Moved permanently (redirect)"},
      {302, u"Moved temporarily (redirect)"},
      {303, u"See other document"},
      {304, u"Not Modified since last retrieval"},
      {305, u"Use proxy"},
      {306, u"Switch proxy"},
      {307, u"Moved temporarily"},
      {400, u"Bad Request"},
      {401, u"Unauthorized"},
      {402, u"Payment required"},
      {403, u"Forbidden"},
      {404, u"Document Not Found"},
      {405, u"Method not allowed"},
      {406, u"Document not acceptable to client"},
      {407, u"Proxy authentication required"},
      {408, u"Request Timeout"},
      {409, u"Request conflicts with state of resource"},
      {410, u"Document gone permanently"},
      {411, u"Length required"},
      {412, u"Precondition failed"},
      {413, u"Request too long"},
      {414, u"Requested filename too long"},
      {415, u"Unsupported media type"},
      {416, u"Requested range not valid"},
      {417, u"Failed"},
      {500, u"Internal server Error"},
      {501, u"Not implemented"},
      {502, u"Received bad response from real server"},
      {503, u"Server busy"},
      {504, u"Gateway timeout"},
      {505, u"HTTP version not supported"},
      {506, u"Redirection failed"},
  };
  // A linear search over the table, done before the range tests, so an exact code wins: 206 gives
  // "Partial Content", not "Miscellaneous successes".
  for (const auto& [code, text] : kExact)
    if (code == status) return text;
  // Each range starts just past the last exact code of its class. So 250 gives "Miscellaneous
  // successes", while 418 falls between the 400–417 table and the 419–499 range and, like 1xx
  // codes and anything outside 200–599, reaches the final text.
  if (status >= 207 && status <= 299) return u"Miscellaneous successes";
  if (status >= 308 && status <= 399) return u"Miscellaneous redirections";
  if (status >= 419 && status <= 499) return u"Miscellaneous client/user errors";
  if (status >= 507 && status <= 599) return u"Miscellaneous server errors";
  return u"Unknown Http error code";
}

}  // namespace cz
