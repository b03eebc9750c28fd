// The head of an HTTP request and of an HTTP response as data: each writes itself as text and is
// read and parsed from a byte stream. Both directions exist for both kinds, so a server can parse
// requests and write responses with the same classes a client uses the other way round.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/byte_stream.h"
#include "net/http_body.h"
#include "net/http_limits.h"

namespace cz {

enum HttpVersion : int { kHttpVersionOther = 0, kHttpVersion11 = 1, kHttpVersion10 = 2 };

class CHttpProtocol {
 public:
  virtual ~CHttpProtocol() = default;

  // Receives until the blank line that ends the head (CR LF or LF alone ending each line); bytes
  // received beyond it are kept as the start of the body. With parse, ParseHead follows.
  NetResult ReadHead(IByteStream& stream, bool parse);
  virtual std::string FormatHead() const = 0;
  NetResult WriteHead(IByteStream& stream) const { return stream.Write(FormatHead()); }
  // Parses the head given or the one ReadHead received.
  virtual Result ParseHead() = 0;
  Result ParseHead(std::string_view head) {
    received_.assign(head);
    headLength_ = head.size();
    return ParseHead();
  }

  int Version() const { return version_; }
  void SetVersion(int version) { version_ = version; }
  uint32_t Flags() const { return flags_; }
  void SetFlags(uint32_t flags) { flags_ = flags; }
  void SetLimits(const HttpLimits& limits) { limits_ = limits; }
  const HttpLimits& Limits() const { return limits_; }
  std::string_view Head() const { return std::string_view(received_).substr(0, headLength_); }
  // The bytes that came after the head (taken once).
  std::string TakeBodyStart();

 protected:
  // The next line of the head from pos (without its CR LF or LF); false at the end of the head.
  bool NextLine(size_t& pos, std::string_view& line) const;

  int version_ = kHttpVersion11;
  uint32_t flags_ = 0;
  HttpLimits limits_;
  std::string received_;
  size_t headLength_ = 0;
};

// Request header flags, in the order the head writes them.
enum : uint32_t {
  kReqHost = 0x1,
  kReqAccept = 0x2,
  kReqReferer = 0x4,
  kReqContentLength = 0x8,
  kReqExtra = 0x10,
  kReqContentType = 0x20,
  kReqUserAgent = 0x40,
  kReqRange = 0x80,
  kReqConnection = 0x100,
  kReqPragma = 0x200,
  kReqCacheControl = 0x400,
  kReqCookie = 0x800,
  kReqProxyAuthorization = 0x1000,
};

class CHttpRequestProtocol final : public CHttpProtocol {
 public:
  enum Method : int { kGet = 1, kPost = 2 };

  CHttpRequestProtocol() { flags_ = kReqHost | kReqAccept | kReqReferer | kReqUserAgent; }

  std::string FormatHead() const override;
  using CHttpProtocol::ParseHead;
  Result ParseHead() override;
  // A POST's body by its Content-Length (until the close without one); other methods give 1003.
  NetResult ReadBody(IByteStream& stream, std::string& body);

  // Texts are cut to their capacity less one; kReqContentLength takes decimal text.
  void SetHeader(uint32_t flag, std::string_view text);
  std::string GetHeader(uint32_t flag) const;

  int method = kGet;
  std::string path;  // as sent: already encoded
  int port = 80;
  bool useProxy = false;
  std::string proxyCredentials;  // Base64, as stored in the settings
  int64_t contentLength = 0;
  int64_t rangeStart = 0;
  int64_t rangeEnd = 0;
  std::string cookie;

 private:
  std::array<std::string, 13> texts_;  // by flag bit
};

// Response header flags, written in this order: Server, Date, Location, Content-Length,
// Content-Type, Range, Last-Modified, ETag, Set-Cookie, Content-Disposition, Cache-control, Connection.
enum : uint32_t {
  kRetServer = 0x1,
  kRetConnection = 0x2,
  kRetDate = 0x4,
  kRetLocation = 0x8,
  kRetContentType = 0x10,
  kRetRange = 0x20,
  kRetLastModified = 0x40,
  kRetETag = 0x80,
  kRetContentLength = 0x100,
  kRetSetCookie = 0x200,
  kRetContentDisposition = 0x400,
  kRetCacheControl = 0x800,
};

class CHttpReturnProtocol final : public CHttpProtocol {
 public:
  CHttpReturnProtocol() { flags_ = 0x117; }

  std::string FormatHead() const override;
  using CHttpProtocol::ParseHead;
  Result ParseHead() override;
  // The body by chunks, by Content-Length, or up to the close, bounded by the limits.
  NetResult ReadBody(IByteStream& stream, std::string& body);
  NetResult ReadBody(IByteStream& stream, const BodySink& sink);

  void SetHeader(uint32_t flag, std::string_view text);
  std::string GetHeader(uint32_t flag) const;

  int status = 200;
  std::string reason = "OK";
  bool chunked = false;
  int64_t contentLength = -1;  // unknown
  int64_t rangeStart = 0;
  int64_t rangeEnd = 0;
  std::string cookie;

 private:
  std::array<std::string, 12> texts_;  // by flag bit
};

// Strict decimal: digits only, no sign, at most maxValue; false otherwise.
bool ParseDecimal(std::string_view text, int64_t maxValue, int64_t& value);

}  // namespace cz
