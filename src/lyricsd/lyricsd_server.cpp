/*
 * Runs the lyrics HTTP server on a cpp-httplib Server. The constructor sets up a bounded worker
 * queue, body and head limits, timeouts, logging and two routes. POST /searchlyrics.htm goes to
 * Search, which decodes the packet, applies the per-address rate limit and answers from the index.
 * Every GET goes to Serve, which returns a file below the root. Bind opens the root folder and the
 * port and must come before Run. Rescan rebuilds the index from a fresh scan and can run while
 * requests are being served.
 */
#include "lyricsd/lyricsd_server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>

#include "lyricsd/bounded_task_queue.h"
#include "lyricsd/lyrics_scan.h"
#include "lyricsd/search_answer.h"
#include "lyricsd/search_request.h"
#include "lyricsd/served_path.h"
#include "lyricsserver/kz_names.h"

namespace cz {
namespace {

constexpr int32_t kSearchAccount = 4;

// A request's path for the log: cut short, control and non-ASCII bytes escaped.
std::string LoggablePath(const std::string& path) {
  std::string out;
  // Stops once the output reaches 160 characters; each escaped byte takes four.
  for (size_t i = 0; i < path.size() && out.size() < 160; ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      // "\x", two hex digits and the terminating NUL fit exactly in five bytes.
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out.size() < path.size() ? out + "..." : out;
}

bool IsHostText(const std::string& host) {
  // Only letters, digits, '.', '-', ':' and the brackets of IPv6 literals are allowed, in at most
  // 255 bytes.
  if (host.empty() || host.size() > 255) return false;
  for (const char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':' && c != '[' && c != ']')
      return false;
  return true;
}

size_t HeadSize(const httplib::Request& req) {
  // This approximates the request line and headers; the 4 per item stands for separators and line
  // ends.
  size_t size = req.method.size() + req.target.size() + req.version.size() + 4;
  for (const auto& [name, value] : req.headers) size += name.size() + value.size() + 4;
  return size;
}

}  // namespace

void LyricsdLog(const char* format, ...) {
  // A single static mutex keeps lines written by different worker threads from interleaving.
  static std::mutex m;
  std::lock_guard lock(m);
  std::va_list args;
  va_start(args, format);
  std::fputs("cadenzo-lyricsd: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
}

LyricsDaemon::LyricsDaemon(LyricsdOptions options, ILyricsIndex& index)
    : options_(std::move(options)),
      index_(index),
      limiter_(options_.searchesPerSecond, options_.searchBurst),
      http_(std::make_unique<httplib::Server>()) {
  accounts_.SetKey(kSearchAccount, options_.accountKey);
  accounts_.SetFollowServer(false);
  accounts_.SetPacketVersion(kKzPacketWrapped);

  const size_t threads = options_.threads, queued = options_.queued;
  // The lambda captures copies of the two sizes, not this.
  http_->new_task_queue = [threads, queued] { return new BoundedTaskQueue(threads, queued); };
  http_->set_payload_max_length(options_.maxBody);
  http_->set_read_timeout(options_.timeoutSeconds);
  http_->set_write_timeout(options_.timeoutSeconds);
  http_->set_keep_alive_timeout(2);
  http_->set_keep_alive_max_count(1000);
  http_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // Requests with oversized heads get 431 before any route runs.
    if (HeadSize(req) <= options_.maxHead) return httplib::Server::HandlerResponse::Unhandled;
    res.status = 431;
    return httplib::Server::HandlerResponse::Handled;
  });
  http_->Post("/searchlyrics.htm", [this](const httplib::Request& req, httplib::Response& res) { Search(req, res); });
  http_->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
  http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // An error status with no body gets its number as the body.
    if (res.body.empty()) res.set_content(std::to_string(res.status) + "\n", "text/plain");
  });
  http_->set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr) { res.status = 500; });
  // Failures only, without the body; the path is cut and escaped.
  http_->set_logger([](const httplib::Request& req, const httplib::Response& res) {
    if (res.status >= 400)
      LyricsdLog("%s %s %s -> %d", req.remote_addr.c_str(), LoggablePath(req.method).c_str(),
                 LoggablePath(req.path).c_str(), res.status);
  });
}

LyricsDaemon::~LyricsDaemon() {
  if (rootFd_ >= 0) close(rootFd_);
}

bool LyricsDaemon::Bind(std::string& error) {
  // The root descriptor stays open; Serve opens files relative to it.
  rootFd_ = open(options_.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootFd_ < 0) {
    error = "cannot open the folder " + options_.root;
    return false;
  }
  if (options_.port == 0) {
    // Port 0 asks for any free port; the port actually chosen is kept for LinkBase.
    port_ = http_->bind_to_any_port(options_.bind);
  } else if (http_->bind_to_port(options_.bind, options_.port)) {
    port_ = options_.port;
  }
  if (port_ <= 0) {
    error = "cannot listen on " + options_.bind + ":" + std::to_string(options_.port);
    return false;
  }
  return true;
}

void LyricsDaemon::Run() { http_->listen_after_bind(); }

void LyricsDaemon::Stop() { http_->stop(); }

long LyricsDaemon::Rescan(std::string& error) {
  // Serializes rescans, for example a SIGHUP arriving during a change-triggered scan; searches are
  // not blocked by this lock.
  std::lock_guard lock(rescanning_);
  ScanLimits limits;
  limits.maxFileSize = options_.maxFileSize;
  const std::vector<IndexedLyrics> files = ScanLyricsFolder(options_.root, limits);
  // On failure -1 is returned and error is left as ReplaceAll filled it.
  if (!index_.ReplaceAll(files, error)) return -1;
  return static_cast<long>(files.size());
}

std::string LyricsDaemon::LinkBase(const httplib::Request& req) const {
  if (!options_.publicUrl.empty()) return options_.publicUrl;
  const std::string host = req.get_header_value("Host");
  // A Host without a port means the default one to a browser; clients here name only the host.
  const bool hasPort = host.find(':', host.rfind(']') == std::string::npos ? 0 : host.rfind(']')) != std::string::npos;
  // A Host header that fails IsHostText is never echoed back; the bind address is used instead,
  // bracketed when it holds a colon.
  if (IsHostText(host)) return "http://" + host + (hasPort ? "" : ":" + std::to_string(port_));
  const bool v6 = options_.bind.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + options_.bind + "]" : options_.bind) + ":" + std::to_string(port_);
}

void LyricsDaemon::Search(const httplib::Request& req, httplib::Response& res) {
  SearchRequest request = DecodeSearchRequest(req.body, accounts_);
  KzMsgRetSearch answer;
  // The rate limit is checked before the request's own validity, but after decoding, so even a
  // refusal is encoded for the client.
  if (!limiter_.Allow(req.remote_addr)) {
    res.status = 429;
    answer = RefusedSearch(request, kKzAccessDenied, u"Too many searches from your address; try again in a minute.");
  } else if (request.result != kOk) {
    res.status = request.result == kKzAccessDenied ? 403 : 400;
    LyricsdLog("%s search refused: %s", req.remote_addr.c_str(), request.why.c_str());
    answer = RefusedSearch(request, request.result, u"");
  } else {
    AnswerOptions options;
    options.linkBase = LinkBase(req);
    options.pageSize = options_.pageSize;
    std::string error;
    answer = AnswerSearch(index_, request.search, options, error);
    // An index failure still sends the answer, but with status 500.
    if (!error.empty()) {
      res.status = 500;
      LyricsdLog("index failed: %s", error.c_str());
    }
  }
  // Every branch, refusals included, replies with an encoded answer body.
  res.set_content(EncodeSearchAnswer(answer, request, accounts_), "application/octet-stream");
}

void LyricsDaemon::Serve(const httplib::Request& req, httplib::Response& res) {
  const std::optional<std::string> relative = ServedRelativePath(req.path);
  // A path that ServedRelativePath rejects gets the same 404 as a missing file.
  const int fd = relative ? OpenBelow(rootFd_, *relative) : -1;
  if (fd < 0) {
    res.status = 404;
    return;
  }
  struct stat st {};
  std::string bytes;
  const bool read = ReadRegularFile(fd, options_.maxFileSize, bytes, st);
  close(fd);
  if (!read) {
    // A file that opens but fails ReadRegularFile under the maxFileSize limit gets 403, not 404.
    res.status = 403;
    return;
  }
  // Only the relative path "kzver.xml" is sent as XML; everything else is sent as plain text.
  const bool xml = *relative == "kzver.xml";
  res.set_content(std::move(bytes), xml ? "text/xml" : "text/plain");
}

}  // namespace cz
