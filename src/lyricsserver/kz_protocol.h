// Sends and receives lyrics server packets over a byte stream: as HTTP POST bodies to
// "/searchlyrics.htm", as HTTP response bodies, or as raw tagged frames; wraps and unwraps them.
#pragma once
#include <string>
#include <string_view>

#include "lyricsserver/kz_packet.h"
#include "net/byte_stream.h"
#include "net/http_head.h"

namespace cz {

// How a packet travels (and what Receive found).
enum KzTransport : int {
  kKzRawFrame = 1,      // a 9-byte text header: tag in 3, length in 6
  kKzHttpGet = 3,       // a GET request, no packet
  kKzHttpPost = 4,      // the body of a POST
  kKzUnwrapped = 5,     // an HTTP packet that was unwrapped
  kKzHttpResponse = 6,  // the body of a response
};

constexpr char kKzSearchPath[] = "/searchlyrics.htm";
constexpr size_t kKzMaxRawFrame = 1048576;

class CKzProtocol {
 public:
  CKzProtocol();

  // The POST every request goes out as: Host, Content-Length and User-Agent "Cadenzo", HTTP/1.1.
  void Setup(std::string_view host, int port);
  void SetProxy(bool use, std::string_view proxyHost, int proxyPort, std::string_view credentials);
  // Answers are bounded by these (4 MiB bodies unless set otherwise).
  void SetLimits(const HttpLimits& limits);
  CKzPacketWrapper& Wrapper() { return wrapper_; }

  // Wraps the packet and sends it, head and body in one write.
  NetResult Send(IByteStream& stream, int kind, std::string packet);
  // One packet; HTTP responses and POSTs to the search path are unwrapped and reported as kind 5.
  NetResult Receive(IByteStream& stream, int& kind, std::string& packet);

  // What Receive parsed last (a server reads the request's path and headers here).
  const CHttpRequestProtocol& ReceivedRequest() const { return receivedRequest_; }
  const CHttpReturnProtocol& ReceivedResponse() const { return receivedResponse_; }
  // The response a server sends with kind 6.
  CHttpReturnProtocol& ResponseToSend() { return sendResponse_; }

 private:
  NetResult ReceiveRawFrame(IByteStream& stream, int& kind, std::string& packet);

  std::string carry_;  // bytes after the last raw frame
  CHttpRequestProtocol receivedRequest_;
  CHttpReturnProtocol receivedResponse_;
  CHttpRequestProtocol sendRequest_;
  CHttpReturnProtocol sendResponse_;
  CKzPacketWrapper wrapper_;
};

}  // namespace cz
