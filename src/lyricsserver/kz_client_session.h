// One conversation with the lyrics server: reads the server, port, proxy and account settings,
// connects, runs one search and hands back the parsed answer. Used by one thread, once.
#pragma once
#include <atomic>
#include <string>
#include <string_view>

#include "lyricsserver/kz_messages.h"
#include "lyricsserver/kz_protocol.h"
#include "net/client_com.h"

namespace cz {

constexpr int32_t kKzSearchAccount = 4;

class CKzClientSession {
 public:
  CKzClientSession() = default;
  virtual ~CKzClientSession() = default;
  CKzClientSession(const CKzClientSession&) = delete;
  CKzClientSession& operator=(const CKzClientSession&) = delete;

  // Reads the settings (server "KzServer" of config2.ini, "Port", the proxy, "LyricsAccountKey")
  // and registers account 4 for signing. The client name becomes "Cadenzo for PLAYERNAME".
  Result Init(std::u16string_view playerName);
  // Another server than the settings name; before Connect.
  void SetServer(std::string_view host, int port);
  void SetTimeouts(const NetTimeouts& timeouts) { com_.SetTimeouts(timeouts); }
  void SetCancelFlag(const std::atomic<bool>* cancel) { com_.SetCancelFlag(cancel); }
  void SetLimits(const HttpLimits& limits) { protocol_.SetLimits(limits); }

  // Closes any previous connection, reads the proxy settings again and connects (to the proxy
  // when one is set).
  NetResult Connect();
  // The server's result (0, 13 "Not found."...) or a local failure; answer holds what was read.
  NetResult Search(std::u16string_view artist, std::u16string_view title, bool wantLyrics, int page,
                   KzMsgRetSearch& answer);

  const std::string& ServerHost() const { return serverHost_; }
  int ServerPort() const { return serverPort_; }
  // The received text of the last answer that was not XML.
  const std::string& LastUnparsedAnswer() const { return lastUnparsed_; }

 private:
  std::string serverHost_;
  int serverPort_ = 1212;
  std::u16string clientVer_;
  std::u16string clientName_;
  int transport_ = kKzRawFrame;
  CClientCom com_;
  CKzProtocol protocol_;
  std::string lastUnparsed_;
};

}  // namespace cz
