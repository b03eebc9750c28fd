/*
 * Runs one non-blocking TCP socket behind IByteStream. Connect resolves the host, tries each
 * address within one shared deadline, and waits for each connect through WaitFor. Read and Write
 * retry on EINTR; when the socket would block, they wait through WaitFor with the receive or send
 * time-out. When a cancel flag is set, WaitFor polls in slices of kCancelSliceMs, so a raised flag
 * ends a wait within one slice.
 */
#include "net/client_com.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "runtime/log.h"

namespace cz {
namespace {

using Clock = std::chrono::steady_clock;
// A blocked wait looks at the cancel flag this often.
constexpr int kCancelSliceMs = 50;

// Never negative, so a passed deadline gives a zero-time poll.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

Result CClientCom::WaitFor(short events, int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (Cancelled()) return kNetCancelled;
    const int left = MsLeft(deadline);
    pollfd p{fd_, events, 0};
    // E.g. with a cancel flag and 120 ms left, poll waits 50, 50, then 20 ms; without a flag it
    // waits the whole time at once.
    const int n = poll(&p, 1, std::min(left, cancel_ ? kCancelSliceMs : left));
    // Readiness and error conditions both count here; the recv, send or SO_ERROR that follows
    // reports any error.
    if (n > 0) return kOk;
    if (n < 0 && errno != EINTR) return ResultFromErrno(errno);
    if (n == 0 && left == 0) return kWsaTimedOut;
  }
}

NetResult CClientCom::Connect(std::string_view host, int port) {
  Close();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // No AI_ADDRCONFIG: it hides 127.0.0.1 on a machine with no other address, and the default
  // lyrics server is local.
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const std::string name(host);
  const std::string service = std::to_string(port);
  // A port outside 1..65535 is refused before any lookup.
  if (port <= 0 || port > 65535) return NetResult::Failure(kHttpBadUrl);
  const int gai = getaddrinfo(name.c_str(), service.c_str(), &hints, &list);
  if (gai != 0) {
    const Result code = ResultFromGaiError(gai, errno);
    CZ_LOG_FAILURE(u"gethostbyname() FAILED! LastError: %d", code);
    return NetResult::Failure(code);
  }
  // One deadline covers all addresses, so a slow first address leaves less time for the rest.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeouts_.connectMs);
  Result code = kWsaHostNotFound;
  for (addrinfo* a = list; a; a = a->ai_next) {
    fd_ = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd_ < 0) {
      code = ResultFromErrno(errno);
      CZ_LOG_FAILURE(u"socket() FAILED! LastError: %d", code);
      continue;
    }
    code = kOk;
    if (connect(fd_, a->ai_addr, a->ai_addrlen) != 0) {
      if (errno != EINPROGRESS) {
        code = ResultFromErrno(errno);
      } else if ((code = WaitFor(POLLOUT, MsLeft(deadline))) == kOk) {
        int err = 0;
        socklen_t len = sizeof err;
        getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err) code = ResultFromErrno(err);
      }
    }
    if (code == kOk) break;
    CZ_LOG_FAILURE(u"connect() FAILED! LastError: %d", code);
    Close();
    // A cancel or a spent deadline stops trying further addresses.
    if (code == kNetCancelled || MsLeft(deadline) == 0) break;
  }
  freeaddrinfo(list);
  if (code != kOk) return NetResult::Failure(code);
  // Each message goes out in one write; nothing waits for more to send.
  const int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return NetResult::Success();
}

NetResult CClientCom::Read(char* buffer, size_t size, size_t& got) {
  got = 0;
  if (fd_ < 0) return NetResult::Failure(kNotConnected);
  for (;;) {
    if (Cancelled()) return NetResult::Failure(kNetCancelled);
    // n 0 is the peer's close, passed on as success with got 0.
    const ssize_t n = recv(fd_, buffer, size, 0);
    if (n >= 0) {
      got = static_cast<size_t>(n);
      return NetResult::Success();
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return NetResult::Failure(ResultFromErrno(errno));
    if (const Result code = WaitFor(POLLIN, timeouts_.receiveMs); code != kOk) return NetResult::Failure(code);
  }
}

NetResult CClientCom::Write(std::string_view bytes) {
  if (fd_ < 0) return NetResult::Failure(kNotConnected);
  while (!bytes.empty()) {
    if (Cancelled()) return NetResult::Failure(kNetCancelled);
    // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE.
    const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n >= 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return NetResult::Failure(ResultFromErrno(errno));
    if (const Result code = WaitFor(POLLOUT, timeouts_.sendMs); code != kOk) return NetResult::Failure(code);
  }
  return NetResult::Success();
}

void CClientCom::Close() {
  // fd_ goes back to -1 so Close may run again, as Connect and the destructor both call it.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace cz
