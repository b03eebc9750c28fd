/*
 * Lets a second start of the program pass its command line to a running instance over a Unix
 * socket, or become the first instance itself. HandOverOrClaim encodes the arguments, connects,
 * sends them and waits for a one-byte 'K'. When nothing listens, it tries a non-blocking flock on
 * a lock file in the same folder, and a caller that gets it holds it in an InstanceClaim. A
 * message is "CZI1", a little-endian count, then each argument's little-endian length and bytes;
 * DecodeHandover tells a bad message from one still arriving.
 */
#include "platform/instance_handover.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/text.h"
#include "platform/app_paths.h"

namespace cz {
namespace {

constexpr std::string_view kMagic = "CZI1";

// Least significant byte first: 0x00000102 becomes bytes 02 01 00 00.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

// Callers make sure four bytes remain at at.
uint32_t GetU32(std::string_view s, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(s[at + i])) << (8 * i);
  return v;
}

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point end) {
  // Rounds up, so 0.3 ms left gives 1 rather than a zero poll timeout; a passed deadline gives 0.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
  return left > 0 ? int(left) : 0;
}

enum class Send { kAnswered, kNobody, kNoAnswer };

// Connects to the socket; kNobody when nothing listens there.
Send SendTo(const std::string& path, const std::string& message, Clock::time_point end) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // HandOverOrClaim has checked that the path is shorter than sun_path, so the zeroed addr keeps a
  // terminating zero.
  std::memcpy(addr.sun_path, path.data(), path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Send::kNobody;
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return Send::kNobody;
  // Once connected the message may have reached the instance: from here on it is never resent.
  for (size_t sent = 0; sent < message.size();) {
    // MSG_NOSIGNAL turns a closed peer into EPIPE instead of a signal; MSG_DONTWAIT with the poll
    // below keeps the wait within end.
    const ssize_t n = send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += size_t(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return Send::kNoAnswer;
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, MsLeft(end)) <= 0) return Send::kNoAnswer;
  }
  pollfd p{fd, POLLIN, 0};
  char answer = 0;
  // Anything but the single byte 'K' before the deadline is kNoAnswer.
  if (poll(&p, 1, MsLeft(end)) <= 0 || recv(fd, &answer, 1, 0) != 1 || answer != 'K') return Send::kNoAnswer;
  return Send::kAnswered;
}

}  // namespace

std::string InstanceFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Only an absolute XDG_RUNTIME_DIR is used; otherwise the program's folder, with its trailing
  // slash removed because InstanceSocketPath adds one.
  if (runtime && runtime[0] == '/') return runtime;
  std::string dir = NativePath(AppDir());
  if (!dir.empty() && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string InstanceSocketPath(std::string_view folder) { return std::string(folder) + "/cadenzo.socket"; }

// Relative files are made absolute against the sender's cwd, since the running instance has its
// own. With cwd "/home/u", "-x a.mp3 -- -b" gives "-x /home/u/a.mp3 -- /home/u/-b": after "--"
// every argument is a file.
std::vector<std::string> PrepareHandedArguments(const std::vector<std::string>& args, std::string_view cwd) {
  std::vector<std::string> out;
  bool filesOnly = false;
  for (const std::string& a : args) {
    if (!filesOnly && !a.empty() && a[0] == '-') {
      filesOnly = a == "--";
      out.push_back(a);
      continue;
    }
    if (a.empty() || a[0] == '/' || cwd.empty()) {
      out.push_back(a);
      continue;
    }
    std::string path(cwd);
    if (path.back() != '/') path.push_back('/');
    out.push_back(path + a);
  }
  return out;
}

// The same rules for the receiver, except that "--" and empty arguments are dropped.
HandedArguments SplitHandedArguments(const std::vector<std::string>& args) {
  HandedArguments out;
  bool filesOnly = false;
  for (const std::string& a : args) {
    if (!filesOnly && a == "--") filesOnly = true;
    else if (!filesOnly && !a.empty() && a[0] == '-') out.options.push_back(a);
    else if (!a.empty()) out.files.push_back(a);
  }
  return out;
}

std::string EncodeHandover(const std::vector<std::string>& args) {
  // Empty means the arguments can't be sent; a real message is never empty, since it starts with
  // the magic.
  if (args.size() > kMaxHandoverArguments) return {};
  std::string out(kMagic);
  PutU32(out, uint32_t(args.size()));
  for (const std::string& a : args) {
    if (a.find('\0') != std::string::npos || out.size() + 4 + a.size() > kMaxHandoverBytes) return {};
    PutU32(out, uint32_t(a.size()));
    out += a;
  }
  return out;
}

HandoverDecode DecodeHandover(std::string_view bytes, std::vector<std::string>& args) {
  args.clear();
  const size_t head = std::min(bytes.size(), kMagic.size());
  // Only as much of the magic as has arrived is compared, so a first chunk "CZ" is incomplete
  // rather than bad.
  if (bytes.substr(0, head) != kMagic.substr(0, head)) return HandoverDecode::kBad;
  if (bytes.size() > kMaxHandoverBytes) return HandoverDecode::kBad;
  if (bytes.size() < kMagic.size() + 4) return HandoverDecode::kIncomplete;
  const uint32_t count = GetU32(bytes, kMagic.size());
  if (count > kMaxHandoverArguments) return HandoverDecode::kBad;
  size_t at = kMagic.size() + 4;
  std::vector<std::string> out;
  for (uint32_t i = 0; i < count; ++i) {
    if (bytes.size() - at < 4) return HandoverDecode::kIncomplete;
    const uint32_t length = GetU32(bytes, at);
    at += 4;
    // A subtraction, so a huge length can't overflow at + length; at never exceeds bytes.size(),
    // which is within kMaxHandoverBytes.
    if (length > kMaxHandoverBytes - at) return HandoverDecode::kBad;
    if (bytes.size() - at < length) return HandoverDecode::kIncomplete;
    const std::string_view a = bytes.substr(at, length);
    if (a.find('\0') != std::string_view::npos) return HandoverDecode::kBad;
    out.emplace_back(a);
    at += length;
  }
  if (at != bytes.size()) return HandoverDecode::kBad;  // one message per connection
  args = std::move(out);
  return HandoverDecode::kDone;
}

InstanceClaim& InstanceClaim::operator=(InstanceClaim&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) close(fd_);
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

InstanceClaim::~InstanceClaim() {
  if (fd_ >= 0) close(fd_);
}

HandoverResult HandOverOrClaim(const std::string& folder, const std::vector<std::string>& args, int waitMs,
                               InstanceClaim& claim) {
  const std::string message = EncodeHandover(args);
  if (message.empty()) return HandoverResult::kTooLarge;
  const std::string socketPath = InstanceSocketPath(folder);
  // sun_path must also hold the terminating zero.
  if (socketPath.size() >= sizeof(sockaddr_un{}.sun_path)) return HandoverResult::kFailed;
  const int lock = open((folder + "/cadenzo.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0) return HandoverResult::kFailed;
  // Closes the lock descriptor on every return unless it is moved into claim.
  InstanceClaim held(lock);
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    switch (SendTo(socketPath, message, end)) {
      case Send::kAnswered:
        return HandoverResult::kHandedOver;
      case Send::kNoAnswer:
        // Not retried: once connected, the instance may already have acted on the message.
        return HandoverResult::kNoAnswer;
      case Send::kNobody:
        break;
    }
    // Nothing listens: either no instance lives (the lock is free, a socket file left behind is
    // stale) or one is still starting and will listen soon.
    if (flock(lock, LOCK_EX | LOCK_NB) == 0) {
      // The lock stays held for as long as claim lives.
      claim = std::move(held);
      return HandoverResult::kFirst;
    }
    if (MsLeft(end) == 0) return HandoverResult::kNoAnswer;
    // Waits at most 50 ms between tries, never past the deadline.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(50, MsLeft(end))));
  }
}

}  // namespace cz
