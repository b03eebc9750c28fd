// One HTTP GET, directly or through an HTTP proxy with Basic credentials. Used once and destroyed;
// the Connection header always says "close".
#pragma once
#include <atomic>
#include <string>
#include <string_view>

#include "net/client_com.h"
#include "net/http_head.h"

namespace cz {

// The wide path as the request sends it: converted with the system code page, every byte of a
// character that needs more than one byte or is 0x80 and above written as "%XX", and so are a
// space, '"', '#', '<' and '>'. Nothing else is touched ('%' neither: links come encoded).
std::string EncodeRequestPath(std::u16string_view path);

class CHttpClient {
 public:
  CHttpClient();
  virtual ~CHttpClient() = default;
  CHttpClient(const CHttpClient&) = delete;
  CHttpClient& operator=(const CHttpClient&) = delete;

  void SetTimeouts(const NetTimeouts& timeouts) { com_.SetTimeouts(timeouts); }
  void SetLimits(const HttpLimits& limits);
  // Raising the flag ends a blocked connect, send or receive at once with 10004.
  void SetCancelFlag(const std::atomic<bool>* cancel) { com_.SetCancelFlag(cancel); }

  void SetUserAgent(std::u16string_view agent);
  void SetRequest(std::u16string_view host, std::u16string_view path, std::u16string_view referrer, int port);
  // With use and a proxy host, the connection goes to the proxy; credentials are Base64 as stored.
  void SetProxy(bool use, std::u16string_view proxyHost, int proxyPort, std::u16string_view credentials);

  NetResult Connect();
  NetResult SendRequest();
  // Any status is a success here; the caller decides what a status other than 200 means.
  NetResult ReceiveResponse(int& status, std::string& body);
  // The body handed on piece by piece as it arrives, for bodies written out rather than held.
  NetResult ReceiveResponse(int& status, const BodySink& sink);

  const CHttpRequestProtocol& Request() const { return request_; }
  const CHttpReturnProtocol& Response() const { return response_; }

 private:
  CClientCom com_;
  CHttpRequestProtocol request_;
  CHttpReturnProtocol response_;
  std::string targetHost_;
  int targetPort_ = 80;
  std::string connectHost_;
  int connectPort_ = 80;
};

}  // namespace cz
