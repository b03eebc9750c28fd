// Answers the network layer's questions about the proxy and the lyrics server host.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>

namespace cz {

class CKzProfile {
 public:
  // The lyrics server the program ships and serves on this machine.
  static constexpr char16_t kDefaultServer[] = u"127.0.0.1";

  virtual ~CKzProfile() = default;
  static CKzProfile& Instance();

  // True when "ProxyType" is 4 and a host is known; host and port are set either way.
  bool GetProxy(std::u16string& host, int32_t& port);
  std::u16string GetProxyCredentials();
  std::u16string GetServer();
  void SetServer(std::u16string_view host);
  void SetEdition(int edition);

 private:
  std::mutex m_;
  std::u16string server_;
};

}  // namespace cz
