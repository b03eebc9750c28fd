/*
 * Moves lyrics server packets over an IByteStream. Send wraps the packet and writes it in one
 * Write behind an HTTP POST head, an HTTP response head or a 9-byte raw header. Receive reads at
 * least four bytes, chooses HTTP or raw framing from them, reads head and body through the HTTP
 * parsers, and unwraps responses and search POSTs. Bytes read past a raw frame are kept in carry_
 * and start the next Receive, so calls on one stream must go through the same object.
 */
#include "lyricsserver/kz_protocol.h"

#include <cstdio>

#include "runtime/log.h"

namespace cz {
namespace {

constexpr size_t kRawHeaderSize = 9;
constexpr int64_t kMaxRawLength = 16777215;
constexpr size_t kRawStep = 20480;

// Only s is upper-cased, by subtracting 32 from 'a'..'z', so prefix must be given in capitals;
// "post" and "Post" both match "POST".
bool StartsNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

// Grows into by step, reads once, then shrinks it back to what arrived, so into only ever holds
// received bytes.
NetResult ReadMore(IByteStream& stream, std::string& into, size_t step, size_t& got) {
  const size_t old = into.size();
  into.resize(old + step);
  NetResult r = stream.Read(into.data() + old, step, got);
  into.resize(old + got);
  return r;
}

}  // namespace

CKzProtocol::CKzProtocol() {
  sendResponse_.SetFlags(kRetServer | kRetContentType | kRetContentLength | kRetConnection);
  sendResponse_.SetHeader(kRetServer, "Cadenzo Server/1.1");
  sendResponse_.SetHeader(kRetContentType, "text/xml");
  sendResponse_.SetHeader(kRetConnection, "close");
}

void CKzProtocol::Setup(std::string_view host, int port) {
  sendRequest_.method = CHttpRequestProtocol::kPost;
  sendRequest_.path = kKzSearchPath;
  sendRequest_.port = port;
  sendRequest_.SetVersion(kHttpVersion11);
  sendRequest_.SetFlags(kReqHost | kReqContentLength | kReqUserAgent);
  sendRequest_.SetHeader(kReqHost, host);
  sendRequest_.SetHeader(kReqUserAgent, "Cadenzo");
}

void CKzProtocol::SetProxy(bool use, std::string_view proxyHost, int proxyPort, std::string_view credentials) {
  // The proxy is used only when asked for and a host is given; credentials are kept only then, and
  // the Proxy-Authorization flag is set only when some remain.
  sendRequest_.useProxy = use && !proxyHost.empty();
  sendRequest_.proxyCredentials = sendRequest_.useProxy ? std::string(credentials) : std::string();
  uint32_t flags = sendRequest_.Flags() & ~kReqProxyAuthorization;
  if (!sendRequest_.proxyCredentials.empty()) flags |= kReqProxyAuthorization;
  sendRequest_.SetFlags(flags);
}

void CKzProtocol::SetLimits(const HttpLimits& limits) {
  receivedRequest_.SetLimits(limits);
  receivedResponse_.SetLimits(limits);
}

NetResult CKzProtocol::Send(IByteStream& stream, int kind, std::string packet) {
  if (const Result r = wrapper_.Wrapp(packet); r != kOk) return NetResult::Failure(r);
  std::string out;
  if (kind == kKzHttpPost) {
    sendRequest_.contentLength = static_cast<int64_t>(packet.size());
    out = sendRequest_.FormatHead();
  } else if (kind == kKzHttpResponse) {
    sendResponse_.contentLength = static_cast<int64_t>(packet.size());
    out = sendResponse_.FormatHead();
  } else {
    char header[kRawHeaderSize + 1];
    // E.g. a 123-byte packet gives the header "XML   123".
    std::snprintf(header, sizeof header, "%3s%6d", "XML", static_cast<int>(packet.size()));
    out.assign(header, kRawHeaderSize);
  }
  out += packet;
  return stream.Write(out);
}

NetResult CKzProtocol::Receive(IByteStream& stream, int& kind, std::string& packet) {
  // Bytes left over from the last raw frame come first, and only once.
  packet = std::move(carry_);
  carry_.clear();
  size_t got = 0;
  // Four bytes are enough to tell "POST", "HTTP" and "GET" from a raw header; a close before four
  // bytes gives kBadMessage.
  while (packet.size() < 4) {
    if (NetResult r = ReadMore(stream, packet, 4096, got); !r.Ok()) return r;
    if (got == 0) break;
  }
  if (packet.size() < 4) return NetResult::Failure(kBadMessage);

  const bool post = StartsNoCase(packet, "POST");
  const bool response = StartsNoCase(packet, "HTTP");
  const bool get = StartsNoCase(packet, "GET");
  if (!post && !response && !get) return ReceiveRawFrame(stream, kind, packet);

  // The bytes already read are replayed to the head parser through CPrefixedStream, so it sees the
  // message from its first byte.
  const std::string start = std::move(packet);
  packet.clear();
  CPrefixedStream prefixed(start, stream);
  CHttpProtocol& head = response ? static_cast<CHttpProtocol&>(receivedResponse_) : receivedRequest_;
  if (NetResult r = head.ReadHead(prefixed, true); !r.Ok()) return r;
  if (response) {
    kind = kKzHttpResponse;
    if (NetResult r = receivedResponse_.ReadBody(prefixed, packet); !r.Ok()) return r;
  } else if (receivedRequest_.method == CHttpRequestProtocol::kPost) {
    kind = kKzHttpPost;
    if (NetResult r = receivedRequest_.ReadBody(prefixed, packet); !r.Ok()) return r;
  } else {
    kind = kKzHttpGet;
    return NetResult::Success();
  }
  // A POST to any other path keeps kind 4, with its body as it came.
  if (kind == kKzHttpResponse || receivedRequest_.path == kKzSearchPath) {
    if (const Result r = wrapper_.Unwrapp(packet); r != kOk) return NetResult::Failure(r);
    kind = kKzUnwrapped;
  }
  return NetResult::Success();
}

NetResult CKzProtocol::ReceiveRawFrame(IByteStream& stream, int& kind, std::string& packet) {
  size_t got = 0;
  while (packet.size() < kRawHeaderSize) {
    if (NetResult r = ReadMore(stream, packet, kRawStep, got); !r.Ok()) return r;
    if (got == 0) return NetResult::Failure(kIncompletePacket);
  }
  // "%3s%6d": the tag right-aligned in three characters, the length in six.
  const std::string_view header(packet.data(), kRawHeaderSize);
  std::string_view tag = header.substr(0, 3);
  while (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
  std::string_view digits = header.substr(3);
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  int64_t length = 0;
  // E.g. "XML   123" gives tag "XML", digits "123" and length 123; a length below 1, or digits
  // ParseDecimal refuses, drops the frame.
  if (!ParseDecimal(digits, kMaxRawLength, length) || length < 1) {
    packet.clear();
    CZ_LOG_FAILURE(u"INVALID MSG!! Length: %s Invalid! CMGCPCom::OnRecieve(), Drop it!", std::string(digits));
    return NetResult::Failure(kBadMessage);
  }
  const bool xmlTag = tag == "XML";
  packet.erase(0, kRawHeaderSize);
  const auto want = static_cast<size_t>(length);
  if (want > kKzMaxRawFrame) {
    packet.clear();
    return NetResult::Failure(kInsufficientBuffer);
  }
  while (packet.size() < want) {
    if (NetResult r = ReadMore(stream, packet, std::min(kRawStep, want - packet.size()), got); !r.Ok()) return r;
    if (got == 0) return NetResult::Failure(kIncompletePacket);
  }
  // Only the header loop, reading kRawStep at a time, can read past the frame; whatever lies
  // beyond want is kept for the next Receive.
  carry_ = packet.substr(want);
  packet.resize(want);
  // A tag other than "XML" still delivers the frame, but as kind 0.
  kind = xmlTag ? kKzRawFrame : 0;
  return NetResult::Success();
}

}  // namespace cz
