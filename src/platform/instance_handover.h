// One player per user: a later start hands its arguments to the running one over a local socket
// and exits. This is the Qt-free half: the message, the arguments' preparation, and the later
// start's side (connect, send, wait for the answer) with the lock that says an instance lives.
// The running instance's side is ui/instance_server.h.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cz {

// Bounds of one handover, checked on both sides.
inline constexpr size_t kMaxHandoverBytes = 1 << 20;
inline constexpr size_t kMaxHandoverArguments = 10000;

// Where the socket and the lock live: $XDG_RUNTIME_DIR, else the program's private folder.
std::string InstanceFolder();
std::string InstanceSocketPath(std::string_view folder);

// The arguments as the running instance should read them: options (arguments beginning with '-',
// before a "--") as they are; every other argument is a file, made absolute against cwd.
std::vector<std::string> PrepareHandedArguments(const std::vector<std::string>& args, std::string_view cwd);
// The receiving side's split of prepared arguments ("--" itself is dropped).
struct HandedArguments {
  std::vector<std::string> options, files;
};
HandedArguments SplitHandedArguments(const std::vector<std::string>& args);

// The message: "CZI1", the count, then each argument's length and bytes (lengths little-endian
// 32-bit). Empty when over the bounds.
std::string EncodeHandover(const std::vector<std::string>& args);
enum class HandoverDecode { kIncomplete, kDone, kBad };
// Reads a message from the start of bytes; kBad for a wrong header, a NUL inside an argument, or a
// message over the bounds (also while incomplete).
HandoverDecode DecodeHandover(std::string_view bytes, std::vector<std::string>& args);

// The running instance's claim: a lock file held for its life, so the kernel lets go of it when
// the process dies however it ends.
class InstanceClaim {
 public:
  InstanceClaim() = default;
  explicit InstanceClaim(int fd) : fd_(fd) {}
  InstanceClaim(InstanceClaim&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  InstanceClaim& operator=(InstanceClaim&& o) noexcept;
  ~InstanceClaim();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

enum class HandoverResult {
  kHandedOver,  // the running instance took the arguments
  kFirst,       // no instance runs: the claim is ours, listen now
  kNoAnswer,    // an instance holds the claim but did not answer in time
  kTooLarge,    // the arguments are over the bounds
  kFailed,      // the folder is unusable (claim, socket path)
};
// Hands args to the running instance, or claims the folder when none runs. An instance still
// starting (claim held, not yet answering) is retried for up to waitMs.
HandoverResult HandOverOrClaim(const std::string& folder, const std::vector<std::string>& args, int waitMs,
                               InstanceClaim& claim);

}  // namespace cz
