// cadenzo-lyricsd's HTTP side: searches by POST "/searchlyrics.htm", lyrics files and "kzver.xml"
// by GET, each request bounded (head, body, time) and searches rate-limited per address.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "lyricsd/lyrics_index.h"
#include "lyricsd/rate_limiter.h"
#include "lyricsserver/kz_packet.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace cz {

struct LyricsdOptions {
  std::string root;
  std::string bind = "127.0.0.1";
  int port = 1212;
  std::string publicUrl;  // links' base behind a reverse proxy; else from the request's Host
  size_t threads = 16;
  size_t queued = 64;
  size_t pageSize = 20;
  double searchesPerSecond = 10;  // per client address; 0 = no limit
  double searchBurst = 30;
  size_t maxHead = 16 * 1024;
  size_t maxBody = 64 * 1024;
  int64_t maxFileSize = 1 << 20;
  int timeoutSeconds = 10;
  std::string accountKey;  // of account 4
};

class LyricsDaemon {
 public:
  LyricsDaemon(LyricsdOptions options, ILyricsIndex& index);
  ~LyricsDaemon();
  LyricsDaemon(const LyricsDaemon&) = delete;
  LyricsDaemon& operator=(const LyricsDaemon&) = delete;

  // Opens the root and binds; the port is known afterwards (port 0 picks a free one).
  bool Bind(std::string& error);
  int Port() const { return port_; }
  void Run();   // serves until Stop
  void Stop();  // from any thread
  // Reads the root again and replaces the index; the count of files, or -1.
  long Rescan(std::string& error);

 private:
  void Search(const httplib::Request& req, httplib::Response& res);
  void Serve(const httplib::Request& req, httplib::Response& res);
  std::string LinkBase(const httplib::Request& req) const;

  LyricsdOptions options_;
  ILyricsIndex& index_;
  CKzAccountTable accounts_;
  RateLimiter limiter_;
  std::unique_ptr<httplib::Server> http_;
  int rootFd_ = -1;
  int port_ = 0;
  std::mutex rescanning_;
};

// One line to standard error (the journal when run as a service).
void LyricsdLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace cz
