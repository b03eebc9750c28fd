/*
 * Turns HTTP/1.x request and response heads into text and back, and reads a head plus its first
 * body bytes from a byte stream. Two tables, one per direction, each tie a flag bit to a header
 * name and a length cap. FormatHead writes the flagged rows in table order, and ParseHead finds
 * rows by name with case ignored. ReadHead fills received_ up to the blank line and records
 * headLength_. ParseHead, NextLine and Head read only that prefix, and TakeBodyStart hands the
 * bytes beyond it to the body readers.
 */
#include "net/http_head.h"

#include <algorithm>
#include <bit>

#include "runtime/log.h"

namespace cz {
namespace {

// A capacity of kUnbounded makes Cut keep the whole text.
constexpr size_t kUnbounded = 0;

// Each row's flag is a single bit, and its bit position is also the slot in texts_ that holds the
// row's text.
struct HeaderField {
  uint32_t flag;
  std::string_view name;  // without ": "
  size_t capacity;        // with the terminator of the old fixed buffers; 0 = unbounded
};

// In the order the heads are written.
constexpr HeaderField kRequestFields[] = {
    {kReqHost, "Host", 128},
    {kReqAccept, "Accept", 128},
    {kReqReferer, "Referer", 512},
    {kReqContentLength, "Content-Length", kUnbounded},
    {kReqUserAgent, "User-Agent", 128},
    {kReqContentType, "Content-Type", 128},
    {kReqRange, "Range", kUnbounded},
    {kReqConnection, "Connection", 128},
    {kReqPragma, "Pragma", 128},
    {kReqCacheControl, "Cache-Control", 128},
    {kReqCookie, "Cookie", kUnbounded},
    {kReqProxyAuthorization, "Proxy-Authorization", kUnbounded},
};
// Content-Range and Transfer-Encoding have no row here; ParseHead handles them by name before
// looking them up.
constexpr HeaderField kResponseFields[] = {
    {kRetServer, "Server", 128},
    {kRetDate, "Date", 128},
    {kRetLocation, "Location", 512},
    {kRetContentLength, "Content-Length", kUnbounded},
    {kRetContentType, "Content-Type", 128},
    {kRetRange, "Range", kUnbounded},
    {kRetLastModified, "Last-Modified", 128},
    {kRetETag, "ETag", 128},
    {kRetSetCookie, "Set-Cookie", kUnbounded},
    {kRetContentDisposition, "Content-Disposition", 128},
    {kRetCacheControl, "Cache-control", 128},
    {kRetConnection, "Connection", 128},
};
// It is matched with case ignored and no space after the semicolon, stripped when parsed, and put
// back when written.
constexpr std::string_view kAttachmentPrefix = "attachment;filename=";

// Only ASCII A to Z are folded, so multibyte UTF-8 bytes compare exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}
bool StartsNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameNoCase(s.substr(0, prefix.size()), prefix);
}

// The stored text is at most capacity minus one characters: with 128, a 200-character value keeps
// its first 127.
std::string Cut(std::string_view text, size_t capacity) {
  return std::string(capacity == kUnbounded ? text : text.substr(0, std::min(text.size(), capacity - 1)));
}

// This is a linear scan; with tables of twelve rows a map would gain nothing.
template <size_t N>
const HeaderField* FieldByFlag(const HeaderField (&table)[N], uint32_t flag) {
  for (const auto& f : table)
    if (f.flag == flag) return &f;
  return nullptr;
}
template <size_t N>
const HeaderField* FieldByName(const HeaderField (&table)[N], std::string_view name) {
  for (const auto& f : table)
    if (SameNoCase(f.name, name)) return &f;
  return nullptr;
}

// "Name: value" split at the colon, white space around the value dropped; false without a colon.
bool SplitHeader(std::string_view line, std::string_view& name, std::string_view& value) {
  // The first colon splits the line, so "Host: h:8080" gives the name "Host" and the value
  // "h:8080".
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  name = line.substr(0, colon);
  value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  return true;
}

// With end above start it writes "bytes=100-199". With end 0 it writes the open form "bytes=100-".
// Any other pair writes no line at all, even though the flag is set.
void AppendRange(std::string& out, int64_t start, int64_t end) {
  if (start < end) out += "Range: bytes=" + std::to_string(start) + "-" + std::to_string(end) + "\r\n";
  else if (end == 0) out += "Range: bytes=" + std::to_string(start) + "-\r\n";
}

const char* VersionText(int version) { return version == kHttpVersion11 ? "1.1" : "1.0"; }

// The end of the head: just past the first empty line, or npos.
size_t FindHeadEnd(std::string_view bytes, size_t from) {
  // Each step starts at a line feed and tests for LF LF or LF CR LF. For "GET / HTTP/1.1\r\n\r\n",
  // the LF at 15 is followed by CR LF, so the result is 18.
  for (size_t i = bytes.find('\n', from); i != std::string_view::npos; i = bytes.find('\n', i + 1)) {
    if (i + 1 < bytes.size() && bytes[i + 1] == '\n') return i + 2;
    if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n') return i + 3;
  }
  return std::string_view::npos;
}

}  // namespace

bool ParseDecimal(std::string_view text, int64_t maxValue, int64_t& value) {
  // Eighteen digits stay below 10^18, so v * 10 + digit cannot overflow int64 before the maxValue
  // check.
  if (text.empty() || text.size() > 18) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  // On any failure value is left as it was, which callers rely on to keep their default.
  if (v > maxValue) return false;
  value = v;
  return true;
}

// The receive buffer is reset first, so a second call starts a new head and drops any unread body
// bytes of the last one.
NetResult CHttpProtocol::ReadHead(IByteStream& stream, bool parse) {
  received_.clear();
  headLength_ = 0;
  size_t searched = 0;
  for (;;) {
    const size_t end = FindHeadEnd(received_, searched);
    if (end != std::string::npos) {
      // A terminator found in the buffer still fails if it lies past maxHead, even when the buffer
      // overshot it by one read.
      if (end > limits_.maxHead) return NetResult::Failure(kHttpInvalidFormat);
      headLength_ = end;
      break;
    }
    if (received_.size() >= limits_.maxHead) return NetResult::Failure(kHttpInvalidFormat);
    // A terminator split between two receives is found by looking back over its first bytes.
    searched = received_.size() >= 2 ? received_.size() - 2 : 0;
    const size_t old = received_.size();
    // The buffer grows by up to 4096 bytes per read and is trimmed back to what arrived, so
    // received_ never holds unread garbage.
    received_.resize(old + 4096);
    size_t got = 0;
    NetResult r = stream.Read(received_.data() + old, 4096, got);
    received_.resize(old + got);
    if (!r.Ok()) return r;
    // A read of zero bytes before the blank line means the peer closed mid-head.
    if (got == 0) return NetResult::Failure(kHttpIncompleteHead);
  }
  // Without parse, the raw head stays available through Head for a later ParseHead call.
  if (!parse) return NetResult::Success();
  const Result code = ParseHead();
  return code == kOk ? NetResult::Success() : NetResult::Failure(code);
}

std::string CHttpProtocol::TakeBodyStart() {
  // received_ shrinks to the head, so Head stays valid and a second call returns an empty string.
  std::string rest = received_.substr(std::min(headLength_, received_.size()));
  received_.resize(std::min(headLength_, received_.size()));
  return rest;
}

// A bare LF and a CR LF both end a line. The blank line that ends the head returns false, which is
// how the parse loops stop.
bool CHttpProtocol::NextLine(size_t& pos, std::string_view& line) const {
  const std::string_view head = Head();
  const size_t lf = head.find('\n', pos);
  if (lf == std::string_view::npos) return false;
  line = head.substr(pos, lf - pos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos = lf + 1;
  return !line.empty();
}

// ---- Requests ---------------------------------------------------------------------------------

void CHttpRequestProtocol::SetHeader(uint32_t flag, std::string_view text) {
  // Text that is not a valid decimal sets the length to 0 instead of failing.
  if (flag == kReqContentLength) {
    int64_t v = 0;
    contentLength = ParseDecimal(text, INT64_MAX / 10, v) ? v : 0;
  } else if (flag == kReqCookie) {
    cookie.assign(text);
  } else if (flag == kReqProxyAuthorization) {
    proxyCredentials.assign(text);
  } else if (const HeaderField* f = FieldByFlag(kRequestFields, flag)) {
    // SetHeader only stores the text. A header is written only if its flag is also set through
    // SetFlags.
    texts_[std::countr_zero(flag)] = Cut(text, f->capacity);
  } else if (flag == kReqExtra) {
    // kReqExtra has no table row, so it is stored with a fixed 128 cap, but FormatHead never
    // writes it.
    texts_[std::countr_zero(flag)] = Cut(text, 128);
  }
}

std::string CHttpRequestProtocol::GetHeader(uint32_t flag) const {
  if (flag == kReqCookie) return cookie;
  // These three live in their own members or are written from numbers, so their slots in texts_
  // hold nothing.
  if (flag == kReqContentLength || flag == kReqRange || flag == kReqProxyAuthorization) return {};
  // A value with more than one bit, or none, has no slot and gives an empty string.
  if (!std::has_single_bit(flag) || std::countr_zero(flag) >= static_cast<int>(texts_.size())) return {};
  return texts_[std::countr_zero(flag)];
}

std::string CHttpRequestProtocol::FormatHead() const {
  std::string out;
  out.reserve(1024);
  out += method == kPost ? "POST " : "GET ";
  // Through a proxy, the target is the absolute form built from the Host text and a non-default
  // port, with a slash put in front of a relative path.
  if (useProxy) {
    out += "http://" + GetHeader(kReqHost);
    if (port != 80) out += ":" + std::to_string(port);
    if (path.empty() || path.front() != '/') out += '/';
  }
  out += path;
  out += " HTTP/";
  out += VersionText(version_);
  out += "\r\n";
  for (const auto& f : kRequestFields) {
    // The row order of kRequestFields, not the flag values, decides the order of header lines.
    if (!(flags_ & f.flag)) continue;
    switch (f.flag) {
      case kReqContentLength:
        out += "Content-Length: " + std::to_string(contentLength) + "\r\n";
        break;
      case kReqRange:
        AppendRange(out, rangeStart, rangeEnd);
        break;
      case kReqCookie:
        out += "Cookie: " + cookie + "\r\n";
        break;
      case kReqProxyAuthorization:
        // The header is left out unless a proxy is used and credentials are stored, even when its
        // flag is set.
        if (useProxy && !proxyCredentials.empty()) out += "Proxy-Authorization: Basic " + proxyCredentials + "\r\n";
        break;
      default:
        out += std::string(f.name) + ": " + texts_[std::countr_zero(f.flag)] + "\r\n";
        break;
    }
  }
  out += "\r\n";
  return out;
}

Result CHttpRequestProtocol::ParseHead() {
  size_t pos = 0;
  std::string_view line;
  if (!NextLine(pos, line)) return kHttpInvalidFormat;
  const size_t space = line.find(' ');
  const std::string_view name = line.substr(0, space);
  // The method is checked before the space. So a line that is only "GET" sets the method and then
  // fails as an invalid format.
  if (SameNoCase(name, "GET")) method = kGet;
  else if (SameNoCase(name, "POST")) method = kPost;
  else return kHttpInvalidRequest;
  if (space == std::string_view::npos) return kHttpInvalidFormat;
  const size_t targetEnd = line.find(' ', space + 1);
  if (targetEnd == std::string_view::npos) return kHttpInvalidFormat;
  path.assign(line.substr(space + 1, targetEnd - space - 1));
  const std::string_view version = line.substr(targetEnd + 1);
  if (!version.starts_with("HTTP/")) return kHttpUnknownProtocol;
  const std::string_view number = version.substr(5);
  // "HTTP/1.10" is refused, while "HTTP/2" passes and becomes kHttpVersionOther.
  if (number.starts_with("1.") && number.size() != 3) return kHttpUnknownProtocol;
  version_ = number == "1.1" ? kHttpVersion11 : number == "1.0" ? kHttpVersion10 : kHttpVersionOther;

  // Every header-derived member is reset here, so a head parsed into a reused object keeps nothing
  // from the last one.
  flags_ = 0;
  texts_ = {};
  cookie.clear();
  proxyCredentials.clear();
  contentLength = 0;
  while (NextLine(pos, line)) {
    std::string_view field, value;
    // Lines without a colon and names not in the table are skipped. For a repeated header, the
    // last one wins.
    if (!SplitHeader(line, field, value)) continue;
    const HeaderField* f = FieldByName(kRequestFields, field);
    if (!f) continue;
    flags_ |= f->flag;
    switch (f->flag) {
      case kReqContentLength:
        // An unparsable Content-Length fails the whole head, since the body could not be framed.
        if (!ParseDecimal(value, INT64_MAX / 10, contentLength)) return kHttpInvalidFormat;
        break;
      case kReqRange:
        break;
      case kReqCookie:
        cookie.assign(value);
        break;
      case kReqProxyAuthorization:
        // Only the Basic scheme is kept, as the text after "Basic ". Any other scheme sets the
        // flag but leaves the credentials empty.
        if (StartsNoCase(value, "Basic ")) proxyCredentials.assign(value.substr(6));
        break;
      default:
        // Range is flagged but not stored, so a parsed request keeps rangeStart and rangeEnd as
        // they were.
        texts_[std::countr_zero(f->flag)] = Cut(value, f->capacity);
        break;
    }
  }
  return kOk;
}

NetResult CHttpRequestProtocol::ReadBody(IByteStream& stream, std::string& body) {
  body.clear();
  // Only a POST has a body here, so a GET fails instead of reading.
  if (method != kPost) return NetResult::Failure(kHttpNoData);
  // Without a Content-Length header, -1 is passed as the length.
  return ReadLengthBody(stream, TakeBodyStart(), (flags_ & kReqContentLength) ? contentLength : -1, limits_, body);
}

// ---- Responses --------------------------------------------------------------------------------

void CHttpReturnProtocol::SetHeader(uint32_t flag, std::string_view text) {
  if (flag == kRetContentLength) {
    int64_t v = 0;
    // Here bad text gives -1, the unknown length, where the request side gives 0.
    contentLength = ParseDecimal(text, INT64_MAX / 10, v) ? v : -1;
  } else if (flag == kRetSetCookie) {
    cookie.assign(text);
  } else if (const HeaderField* f = FieldByFlag(kResponseFields, flag)) {
    texts_[std::countr_zero(flag)] = Cut(text, f->capacity);
  }
}

std::string CHttpReturnProtocol::GetHeader(uint32_t flag) const {
  if (flag == kRetSetCookie) return cookie;
  // The length is given back as decimal text, or empty while unknown.
  if (flag == kRetContentLength) return contentLength >= 0 ? std::to_string(contentLength) : std::string();
  if (!std::has_single_bit(flag) || std::countr_zero(flag) >= static_cast<int>(texts_.size())) return {};
  return texts_[std::countr_zero(flag)];
}

std::string CHttpReturnProtocol::FormatHead() const {
  std::string out = "HTTP/";
  out += VersionText(version_);
  out += " " + std::to_string(status) + " " + reason + "\r\n";
  for (const auto& f : kResponseFields) {
    if (!(flags_ & f.flag)) continue;
    switch (f.flag) {
      case kRetContentLength:
        // An unknown length of -1 is written as 0.
        out += "Content-Length: " + std::to_string(std::max<int64_t>(contentLength, 0)) + "\r\n";
        break;
      case kRetRange:
        AppendRange(out, rangeStart, rangeEnd);
        break;
      case kRetSetCookie:
        out += "Set-Cookie: " + cookie + "\r\n";
        break;
      case kRetContentDisposition:
        // The stored file name is written behind the attachment prefix.
        out += "Content-Disposition: " + std::string(kAttachmentPrefix) + texts_[std::countr_zero(f.flag)] + "\r\n";
        break;
      default:
        out += std::string(f.name) + ": " + texts_[std::countr_zero(f.flag)] + "\r\n";
        break;
    }
  }
  // The chunked flag adds this line after all table rows, whatever the flags say.
  if (chunked) out += "Transfer-Encoding: chunked\r\n";
  out += "\r\n";
  return out;
}

Result CHttpReturnProtocol::ParseHead() {
  const std::string_view head = Head();
  // This is checked on the whole head first, so the first line always starts with "HTTP/" and
  // substr(5) below is in range.
  if (!head.starts_with("HTTP/")) return kHttpUnknownProtocol;
  size_t pos = 0;
  std::string_view line;
  if (!NextLine(pos, line)) return kHttpInvalidFormat;
  const size_t space = line.find(' ');
  if (space == std::string_view::npos) return kHttpInvalidFormat;
  // The version is the text between "HTTP/" and the first space. Anything other than 1.1 or 1.0 is
  // kept as kHttpVersionOther, not refused.
  const std::string_view number = line.substr(5, space - 5);
  version_ = number == "1.1" ? kHttpVersion11 : number == "1.0" ? kHttpVersion10 : kHttpVersionOther;
  const std::string_view rest = line.substr(space + 1);
  int64_t code = 0;
  // For "200 OK", the three digits give 200 and the fourth character is a space. "2000" or "20"
  // fail.
  if (rest.size() < 3 || !ParseDecimal(rest.substr(0, 3), 999, code) || (rest.size() > 3 && rest[3] != ' '))
    return kHttpInvalidFormat;
  status = static_cast<int>(code);
  // The reason is what follows "NNN ", cut to 127 characters, and is empty when the line ends at
  // the code.
  reason = Cut(rest.size() > 4 ? rest.substr(4) : std::string_view(), 128);

  flags_ = 0;
  texts_ = {};
  cookie.clear();
  chunked = false;
  // -1 stays as the length when no Content-Length arrives, so the length reader gets an unknown
  // size.
  contentLength = -1;
  while (NextLine(pos, line)) {
    std::string_view field, value;
    if (!SplitHeader(line, field, value)) continue;
    if (SameNoCase(field, "Transfer-Encoding")) {
      // The last coding applied is the one that frames the body.
      const size_t comma = value.rfind(',');
      // For "gzip, chunked", the last item " chunked" loses its space and matches. For "chunked,
      // gzip" the body is not chunked.
      std::string_view last = comma == std::string_view::npos ? value : value.substr(comma + 1);
      while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
      chunked = SameNoCase(last, "chunked");
      continue;
    }
    if (SameNoCase(field, "Content-Range")) {
      CZ_LOG_FAILURE(u"Content-Range: Not parsed");
      continue;
    }
    const HeaderField* f = FieldByName(kResponseFields, field);
    // The Range row only serves to write a range, so a response's Range line is ignored and its
    // flag stays clear.
    if (!f || f->flag == kRetRange) continue;
    flags_ |= f->flag;
    switch (f->flag) {
      case kRetContentLength:
        // A bad Content-Length fails the parse and leaves contentLength at -1.
        if (!ParseDecimal(value, INT64_MAX / 10, contentLength)) return kHttpInvalidFormat;
        break;
      case kRetSetCookie:
        cookie.assign(value);
        break;
      case kRetContentDisposition:
        if (StartsNoCase(value, kAttachmentPrefix))
          texts_[std::countr_zero(f->flag)] = Cut(value.substr(kAttachmentPrefix.size()), f->capacity);
        else flags_ &= ~f->flag;
        break;
      default:
        texts_[std::countr_zero(f->flag)] = Cut(value, f->capacity);
        break;
    }
  }
  return kOk;
}

NetResult CHttpReturnProtocol::ReadBody(IByteStream& stream, std::string& body) {
  body.clear();
  // Chunked framing takes precedence over any Content-Length the head also carried.
  if (chunked) return ReadChunkedBody(stream, TakeBodyStart(), limits_, body);
  return ReadLengthBody(stream, TakeBodyStart(), contentLength, limits_, body);
}

NetResult CHttpReturnProtocol::ReadBody(IByteStream& stream, const BodySink& sink) {
  // The bytes are held in a local so the string_view passed below stays valid through the whole
  // read.
  const std::string start = TakeBodyStart();
  if (chunked) return ReadChunkedBody(stream, start, limits_, sink);
  return ReadLengthBody(stream, std::string_view(start), contentLength, limits_, sink);
}

}  // namespace cz
