// cadenzo-lyricsd on loopback: the program's own client finds and downloads lyrics from it, and
// hostile or broken requests are refused while the server stays up.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "test_server.h"
#include "test_support.h"

namespace cz {
namespace {

using test::LyricsTestServer;
using test::TempDir;

// Runs the built cadenzo-lyricsd against a temporary tree and drives it through the command-line
// client and raw sockets. Collection builds the tree and a home folder. StartDaemon launches the
// daemon on a free port, with its SQLite index in that home. Cli runs the client with CADENZO_HOME
// pointed there. Exchange writes one raw request and reads until the server closes. The kRain,
// kLatin1 and kCjk bodies are served and also compared byte for byte with downloaded files.
const std::string kRain = "[ar:Blue Sky]\n[ti:Rain]\n[al:Weather]\n[00:01.00]Drops on the window\n";
const std::string kLatin1 = "[ar:Caf\xe9]\n[ti:Noir]\n[00:01.00]Cr\xe8me br\xfbl\xe9\x65\n";
const std::string kCjk = "[ar:\xe6\xad\x8c\xe6\x89\x8b]\n[ti:\xe5\xa4\x9c\xe7\xa9\xba]\n[00:01.00]\xe6\x98\x9f\n";
const std::string kCjkName = "\xe6\xad\x8c\xe6\x89\x8b - \xe5\xa4\x9c\xe7\xa9\xba.lrc";

// The served tree: UTF-8, Latin-1 and CJK names, a file outside it, links that lead out.
struct Collection {
  Collection() {
    // Code page 1252 gives the Latin-1 bytes of kLatin1 and of the Café file name their é, è and
    // û.
    setenv("CADENZO_CODEPAGE", "1252", 1);
    mkdir(root.File("pop").c_str(), 0755);
    test::WriteFileBytes(root.File("pop/Blue Sky - Rain.lrc"), kRain);
    test::WriteFileBytes(root.File("Caf\xe9 - Noir.lrc"), kLatin1);
    test::WriteFileBytes(root.File(kCjkName), kCjk);
    test::WriteFileBytes(root.File("kzver.xml"), "<kzver ver=\"9.9.9\"/>");
    test::WriteFileBytes(outside.File("secret.lrc"), "secret");
    // The return values of mkdir and symlink are not checked here; the tests relying on the links
    // only expect refusals.
    symlink(outside.File("secret.lrc").c_str(), root.File("secret.lrc").c_str());
    symlink(outside.path().c_str(), root.File("out").c_str());
  }
  TempDir root, outside, home;
};

LyricsTestServer StartDaemon(const Collection& c, std::vector<std::string> extra = {}) {
  // Port 0 lets the daemon choose a free port, which LyricsTestServer reports through Port().
  std::vector<std::string> words = {CADENZO_LYRICSD_PATH,       "--root", c.root.path(), "--port", "0", "--db",
                                    c.home.File("index.sqlite")};
  words.insert(words.end(), extra.begin(), extra.end());
  return LyricsTestServer(LyricsTestServer::Program{words});
}

// withProgram: args begin with the environment and the program.
int Cli(const Collection& c, const std::string& args, std::string* out, bool withProgram = false) {
  // With withProgram set, args must name the environment and program itself, which is how
  // fetch-lyrics runs with LANG set.
  return test::RunCommand(
      "CADENZO_HOME='" + c.home.path() + "' " + (withProgram ? "" : test::CliPath() + " ") + args + " 2>&1", out);
}

// One exchange over a raw connection: the bytes sent, everything the server answers until it closes.
std::string Exchange(int port, const std::string& request) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // An empty string means no connection, and it fails every status comparison.
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return "";
  }
  // MSG_NOSIGNAL stops a server that has already closed the connection from raising SIGPIPE in the
  // test process.
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string out;
  char buffer[4096];
  pollfd p{fd, POLLIN, 0};
  // Reading stops when the server closes or errors, or after ten seconds with no data.
  while (poll(&p, 1, 10000) > 0) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return out;
}

// With no CRLF, find gives npos and the whole response is returned; an empty response gives an
// empty line.
std::string StatusLine(const std::string& response) { return response.substr(0, response.find("\r\n")); }

std::string Get(int port, const std::string& target) {
  return Exchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

TEST(Lyricsd, TheClientFindsAndDownloadsLyricsOfEveryScript) {
  Collection c;
  LyricsTestServer server = StartDaemon(c);
  ASSERT_TRUE(server.Started());
  // --no-cache makes every search reach the server.
  const std::string at = " --no-cache --server 127.0.0.1:" + std::to_string(server.Port());
  const struct {
    std::string artist, title, line;
  } cases[] = {
      {"blue sky", "rain", "Rain\tBlue Sky\tWeather\tlyrics\t" + server.Url("/files/pop/Blue%20Sky%20-%20Rain.lrc")},
      {"Caf\xc3\xa9", "noir", "Noir\tCaf\xc3\xa9\t\tlyrics\t" + server.Url("/files/Caf%E9%20-%20Noir.lrc")},
      {"\xe6\xad\x8c\xe6\x89\x8b", "\xe5\xa4\x9c\xe7\xa9\xba",
       "\xe5\xa4\x9c\xe7\xa9\xba\t\xe6\xad\x8c\xe6\x89\x8b\t\tlyrics\t" +
           server.Url("/files/%E6%AD%8C%E6%89%8B%20-%20%E5%A4%9C%E7%A9%BA.lrc")},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.title);
    std::string out;
    ASSERT_EQ(Cli(c, "search '" + k.artist + "' '" + k.title + "'" + at, &out), 0) << out;
    // Each line holds the title, artist, album (empty when the header has none), type and the
    // download URL, with names percent-encoded in the file's own bytes, such as %E9 for the
    // Latin-1 é.
    EXPECT_EQ(out, "page 1 of 1\n" + k.line + "\n");
  }
  std::string out;
  // A search with no match exits with status 1 and a message prefixed with the program name.
  EXPECT_EQ(Cli(c, "search nobody nothing" + at, &out), 1);
  EXPECT_NE(out.find("cadenzo-cli: "), std::string::npos) << out;

  // fetch-lyrics: the search, the decision and the download into the lyrics folder. The client
  // scores names beyond ASCII one lower outside its regional setting (then it offers them for the
  // user's choice instead), so those songs are fetched as a user in China would.
  const struct {
    std::string song, saved, bytes, env;
  } songs[] = {
      {"Blue Sky - Rain.wav", "Blue Sky - Rain.lrc", kRain, ""},
      {"Caf\xc3\xa9 - Noir.wav", "Caf\xc3\xa9 - Noir.lrc", kLatin1, "LANG=zh_CN.UTF-8 "},
      {"\xe6\xad\x8c\xe6\x89\x8b - \xe5\xa4\x9c\xe7\xa9\xba.wav", kCjkName, kCjk, "LANG=zh_CN.UTF-8 "},
  };
  TempDir music;
  const std::string server_ = " --server 127.0.0.1:" + std::to_string(server.Port());
  for (const auto& s : songs) {
    SCOPED_TRACE(s.song);
    test::WriteFileBytes(music.File(s.song), "RIFF....WAVE");
    // Without the Chinese LANG, the non-ASCII songs are only offered, so the output must show a
    // link into the server's files.
    if (!s.env.empty()) {  // elsewhere: offered with the server's link
      Cli(c, "fetch-lyrics '" + music.File(s.song) + "'" + server_, &out);
      EXPECT_NE(out.find(server.Url("/files/")), std::string::npos) << out;
    }
    ASSERT_EQ(Cli(c, s.env + test::CliPath() + " fetch-lyrics '" + music.File(s.song) + "'" + server_, &out, true), 0)
        << out;
    const size_t saved = out.find("saved: ");
    ASSERT_NE(saved, std::string::npos) << out;
    // The 7 skips "saved: ", and the path runs to the end of that line.
    const std::string path = out.substr(saved + 7, out.find('\n', saved) - saved - 7);
    EXPECT_EQ(path, c.home.File("Lyrics/" + s.saved));
    // The download must match the served file byte for byte, Latin-1 bytes included, with the
    // saved name in UTF-8.
    EXPECT_EQ(test::ReadFileBytes(path), s.bytes) << path;
  }
  // Files at the root outside /files are served too, such as the version file written by
  // Collection.
  EXPECT_EQ(StatusLine(Get(server.Port(), "/kzver.xml")), "HTTP/1.1 200 OK");
}

TEST(Lyricsd, PathEscapesAndBrokenRequestsAreRefusedAndTheServerStaysUp) {
  Collection c;
  LyricsTestServer server = StartDaemon(c);
  ASSERT_TRUE(server.Started());
  const int port = server.Port();
  const struct {
    std::string request, status;
  } cases[] = {
      {"GET /files/../../etc/passwd HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /files/%2e%2e/%2E%2E/etc/hosts HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /files/pop/%2e%2e/%2e%2e/outside.lrc HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n",
       "HTTP/1.1 404 Not Found"},
      {"GET /files//etc/passwd HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /etc/passwd HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /files/secret.lrc HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /files/out/secret.lrc HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /files/index.sqlite HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /files/pop/Blue%20Sky%20-%20Rain.lrc%00.lrc HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n",
       "HTTP/1.1 404 Not Found"},
      {"GET http://a/../x HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /files/x.lrc HTTP/1.1\r\nHost: a\r\nConnection: close\r\nX-Big: " + std::string(20000, 'x') + "\r\n\r\n",
       ""},
      {"GET /files/x.lrc HTTP/1.1\r\nHost: a\r\nConnection: close\r\n" +
           [] {
             std::string many;
             // 400 headers of 68 to 70 bytes each: 10×68 + 90×69 + 300×70 = 27890 bytes, over the
             // limit as a count and size of fields. The single 20000-byte header above is only
             // required not to succeed.
             for (int i = 0; i < 400; ++i) many += "X-H" + std::to_string(i) + ": " + std::string(60, 'v') + "\r\n";
             return many;
           }() +
           "\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large"},
      {"POST /searchlyrics.htm HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: 100000\r\n\r\n" +
           std::string(100000, '<'),
       "HTTP/1.1 413 Payload Too Large"},
      {"POST /searchlyrics.htm HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: 9\r\n\r\nnot a xml",
       "HTTP/1.1 400 Bad Request"},
      {"POST /searchlyrics.htm HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: 4\r\n\r\n\x02\x01\x05\x01",
       "HTTP/1.1 403 Forbidden"},
      {"BREW /pot HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"\x16\x03\x01\x02\x01\xfc\x03\x03 garbage\r\n\r\n", "HTTP/1.1 400 Bad Request"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.request.substr(0, 60));
    const std::string response = Exchange(port, k.request);
    // An empty expected status accepts any refusal, including a closed connection with no answer.
    if (k.status.empty()) {  // refused, by an answer or by closing the connection
      EXPECT_EQ(response.find(" 200 "), std::string::npos) << response.substr(0, 200);
    } else {
      EXPECT_EQ(StatusLine(response), k.status);
    }
    // Neither the linked file's contents nor a password-file line may leak into any answer.
    EXPECT_EQ(response.find("secret"), std::string::npos);
    EXPECT_EQ(response.find("root:"), std::string::npos);
  }
  // Still serving.
  const std::string ok = Get(port, "/files/pop/Blue%20Sky%20-%20Rain.lrc");
  // The server still answers after every refused request, and the body is the exact file at the
  // end of the response.
  EXPECT_EQ(StatusLine(ok), "HTTP/1.1 200 OK");
  EXPECT_TRUE(ok.ends_with(kRain));
}

TEST(Lyricsd, SearchesAreLimitedPerAddress) {
  Collection c;
  LyricsTestServer server = StartDaemon(c, {"--rate", "0.001", "--burst", "2"});  // no refill during the test
  ASSERT_TRUE(server.Started());
  const std::string search = "search 'blue sky' rain --no-cache --server 127.0.0.1:" + std::to_string(server.Port());
  std::string out;
  EXPECT_EQ(Cli(c, search, &out), 0) << out;
  EXPECT_EQ(Cli(c, search, &out), 0) << out;
  // A burst of 2 at 0.001 per second lets two searches through; the third is refused before any
  // token returns.
  EXPECT_EQ(Cli(c, search, &out), 1);
  EXPECT_NE(out.find("Too many searches"), std::string::npos) << out;
  // Downloads are not searches.
  EXPECT_EQ(StatusLine(Get(server.Port(), "/files/pop/Blue%20Sky%20-%20Rain.lrc")), "HTTP/1.1 200 OK");
}

TEST(Lyricsd, NewAndRemovedFilesAreSeenAfterAChange) {
  Collection c;
  LyricsTestServer server = StartDaemon(c);
  ASSERT_TRUE(server.Started());
  const std::string at = " --no-cache --server 127.0.0.1:" + std::to_string(server.Port());
  std::string out;
  ASSERT_EQ(Cli(c, "search Storm Front" + at, &out), 1);
  mkdir(c.root.File("new").c_str(), 0755);
  test::WriteFileBytes(c.root.File("new/Storm - Front.lrc"), "[00:01.00]wind\n");
  // inotify, then a quiet half second, then the rescan: wait for it generously.
  bool found = false;
  // Up to 100 tries 200 ms apart, about 20 seconds, for the rescan to add the new file.
  for (int i = 0; i < 100 && !found; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    found = Cli(c, "search Storm Front" + at, &out) == 0;
  }
  EXPECT_TRUE(found) << out;
  unlink(c.root.File("new/Storm - Front.lrc").c_str());
  found = true;
  // The same wait in reverse: the loop ends once the search fails because the removed file has
  // left the index.
  for (int i = 0; i < 100 && found; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    found = Cli(c, "search Storm Front" + at, &out) == 0;
  }
  EXPECT_FALSE(found) << out;
}

}  // namespace
}  // namespace cz
