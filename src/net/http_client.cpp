/*
 * Builds and runs one HTTP GET over CClientCom. SetRequest fills the request head and resets the
 * connection target to the host; SetProxy, called after it, sends the connection to the proxy
 * instead. Connect, SendRequest and ReceiveResponse then run in that order, and the response is
 * read within the limits given to SetLimits. Host, path and header text pass from UTF-16 to bytes
 * through EncodeCodePage.
 */
#include "net/http_client.h"

#include "platform/codepage.h"

namespace cz {
namespace {

bool EncodedAlways(unsigned char c) { return c >= 0x80 || c == ' ' || c == '"' || c == '#' || c == '<' || c == '>'; }

void AppendPercent(std::string& out, unsigned char c) {
  // E.g. a space, 0x20, becomes "%20": the high nibble, then the low nibble.
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

std::string Narrow(std::u16string_view text) { return EncodeCodePage(0, text); }

}  // namespace

std::string EncodeRequestPath(std::u16string_view path) {
  std::string out;
  // Three bytes per unit covers every ASCII unit; longer conversions just grow the string.
  out.reserve(path.size() * 3);
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] < 0x80) {
      const auto c = static_cast<unsigned char>(path[i]);
      if (EncodedAlways(c)) AppendPercent(out, c);
      else out += static_cast<char>(c);
      continue;
    }
    // One character at a time, so that both bytes of a double-byte character are written encoded
    // and an ASCII byte after a single-byte one keeps its meaning.
    const size_t units = (path[i] >= 0xD800 && path[i] < 0xDC00 && i + 1 < path.size()) ? 2 : 1;
    for (unsigned char b : EncodeCodePage(0, path.substr(i, units))) AppendPercent(out, b);
    i += units - 1;
  }
  return out;
}

CHttpClient::CHttpClient() {
  // Prepared as a reply would be; never sent by a client.
  response_.SetFlags(kRetServer | kRetConnection | kRetContentLength);
  response_.SetHeader(kRetServer, "Cadenzo Server/1.1");
  response_.SetHeader(kRetConnection, "close");
}

void CHttpClient::SetLimits(const HttpLimits& limits) {
  request_.SetLimits(limits);
  response_.SetLimits(limits);
}

void CHttpClient::SetUserAgent(std::u16string_view agent) { request_.SetHeader(kReqUserAgent, Narrow(agent)); }

void CHttpClient::SetRequest(std::u16string_view host, std::u16string_view path, std::u16string_view referrer,
                             int port) {
  targetHost_ = Narrow(host);
  targetPort_ = port;
  // The connection target defaults to the host; a later SetProxy may change it, but calling
  // SetRequest after SetProxy undoes the proxy.
  connectHost_ = targetHost_;
  connectPort_ = port;
  request_.method = CHttpRequestProtocol::kGet;
  request_.path = EncodeRequestPath(path);
  request_.port = port;
  request_.useProxy = false;
  // SetFlags replaces the whole set, dropping a Proxy-Authorization flag left by an earlier
  // SetProxy.
  request_.SetFlags(kReqHost | kReqAccept | kReqReferer | kReqUserAgent | kReqConnection | kReqPragma |
                    kReqCacheControl);
  request_.SetHeader(kReqHost, targetHost_);
  request_.SetHeader(kReqAccept, "*/*");
  request_.SetHeader(kReqReferer, Narrow(referrer));
  request_.SetHeader(kReqConnection, "close");
  request_.SetHeader(kReqPragma, "no-cache");
  request_.SetHeader(kReqCacheControl, "no-cache");
}

void CHttpClient::SetProxy(bool use, std::u16string_view proxyHost, int proxyPort, std::u16string_view credentials) {
  if (use && !proxyHost.empty()) {
    connectHost_ = Narrow(proxyHost);
    connectPort_ = proxyPort;
    request_.useProxy = true;
    request_.proxyCredentials = Narrow(credentials);
    if (!request_.proxyCredentials.empty()) request_.SetFlags(request_.Flags() | kReqProxyAuthorization);
  } else {
    connectHost_ = targetHost_;
    connectPort_ = targetPort_;
    request_.useProxy = false;
  }
}

NetResult CHttpClient::Connect() { return com_.Connect(connectHost_, connectPort_); }

NetResult CHttpClient::SendRequest() { return request_.WriteHead(com_); }

NetResult CHttpClient::ReceiveResponse(int& status, std::string& body) {
  body.clear();
  return ReceiveResponse(status, [&body](std::string_view piece) {
    body.append(piece);
    return kOk;
  });
}

NetResult CHttpClient::ReceiveResponse(int& status, const BodySink& sink) {
  // The head is read first, then the body; status is set only when both succeed.
  if (NetResult r = response_.ReadHead(com_, true); !r.Ok()) return r;
  if (NetResult r = response_.ReadBody(com_, sink); !r.Ok()) return r;
  status = response_.status;
  return NetResult::Success();
}

}  // namespace cz
