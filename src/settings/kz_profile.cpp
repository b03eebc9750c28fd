/*
 * Answers proxy and lyrics-server questions. The proxy comes from the application settings; the
 * server host and the edition live in the "cadenzo" section of config2.ini, reached through a
 * CProfile opened on each call. The server host is read once and kept in server_, guarded by m_.
 */
#include "settings/kz_profile.h"

#include "base/text.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"

namespace cz {
namespace {
constexpr char16_t kConfigFile[] = u"config2.ini";
constexpr char16_t kConfigSection[] = u"cadenzo";
constexpr size_t kHostCapacity = 128;
}  // namespace

CKzProfile& CKzProfile::Instance() {
  static CKzProfile profile;
  return profile;
}

bool CKzProfile::GetProxy(std::u16string& host, int32_t& port) {
  CProfile& s = AppSettings();
  port = 80;
  host.clear();
  if (GetSetting(s, keys::kProxyType) != 4) return false;
  port = GetSetting(s, keys::kProxyPort);
  if (port <= 0) port = 80;
  host = s.ReadString(kMainSection, keys::kProxyServer.key, u"", kHostCapacity);
  if (host.empty()) {
    // Falls back to the older single value: "host:8080" gives host "host" and port 8080, and a
    // value without ':' keeps port 80.
    const std::u16string old = s.GetString(kMainSection, keys::kProxy.key, u"");
    const size_t colon = old.find(u':');
    if (colon == std::u16string::npos) {
      host = old;
      port = 80;
    } else {
      host = old.substr(0, colon);
      port = ParseLeadingInt(std::u16string_view(old).substr(colon + 1));
    }
  }
  return !host.empty();
}

std::u16string CKzProfile::GetProxyCredentials() { return GetSettingText(AppSettings(), keys::kBase64ProxyUserPass); }

std::u16string CKzProfile::GetServer() {
  std::lock_guard lock(m_);
  if (server_.empty()) {
    CProfile config;
    config.Open(kConfigFile, kConfigSection);
    server_ = config.ReadString(kConfigSection, u"KzServer", kDefaultServer, kHostCapacity);
  }
  return server_;
}

void CKzProfile::SetServer(std::u16string_view host) {
  if (host.empty()) return;
  std::lock_guard lock(m_);
  // The host is cut to 127 units, the most that GetServer's ReadString with the same capacity
  // returns.
  server_ = std::u16string(host.substr(0, kHostCapacity - 1));
  CProfile config;
  config.Open(kConfigFile, kConfigSection);
  config.PutString(kConfigSection, u"KzServer", server_);
}

void CKzProfile::SetEdition(int edition) {
  CProfile config;
  config.Open(kConfigFile, kConfigSection);
  // Edition 2 writes "chinese"; any other number writes "english".
  config.PutString(kConfigSection, u"edition", edition == 2 ? u"chinese" : u"english");
}

}  // namespace cz
