// One TCP connection: the only code of the program that touches sockets. Every address the name
// resolves to is tried in turn (IPv4 and IPv6); waits are bounded by the time-outs and end at once
// when the owner's cancel flag is raised.
#pragma once
#include <atomic>
#include <string>
#include <string_view>

#include "net/byte_stream.h"

namespace cz {

struct NetTimeouts {
  int connectMs = 15000;
  int sendMs = 30000;
  int receiveMs = 30000;
};

// The code a cancelled wait ends with (Windows Sockets' "interrupted blocking call").
constexpr Result kNetCancelled = 10004;

class CClientCom final : public IByteStream {
 public:
  CClientCom() = default;
  ~CClientCom() override { Close(); }
  CClientCom(const CClientCom&) = delete;
  CClientCom& operator=(const CClientCom&) = delete;

  void SetTimeouts(const NetTimeouts& timeouts) { timeouts_ = timeouts; }
  // The flag is read during every wait; it must outlive the connection's use.
  void SetCancelFlag(const std::atomic<bool>* cancel) { cancel_ = cancel; }

  // Closes any previous socket first.
  NetResult Connect(std::string_view host, int port);
  // One receive: whatever has arrived, at most size bytes.
  NetResult Read(char* buffer, size_t size, size_t& got) override;
  // Loops over partial sends.
  NetResult Write(std::string_view bytes) override;
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  // 0 when ready, else the failure's code (time-out or cancel).
  Result WaitFor(short events, int timeoutMs);
  bool Cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

  int fd_ = -1;
  NetTimeouts timeouts_;
  const std::atomic<bool>* cancel_ = nullptr;
};

}  // namespace cz
