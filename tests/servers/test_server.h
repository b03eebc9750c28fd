// Starts tests/servers/lyrics_server.py (or another server program that prints its port as its
// first line) on a free loopback port for one test and stops it after.
#pragma once
#include <string>
#include <vector>

namespace cz::test {

class LyricsTestServer {
 public:
  // options: the server's command-line options ("--framing=chunked", "--misbehave=hang"...).
  explicit LyricsTestServer(const std::vector<std::string>& options = {});
  // A program started with these words (the first is its path).
  struct Program {
    std::vector<std::string> words;
  };
  explicit LyricsTestServer(const Program& program);
  ~LyricsTestServer();
  LyricsTestServer(const LyricsTestServer&) = delete;
  LyricsTestServer& operator=(const LyricsTestServer&) = delete;

  bool Started() const { return port_ > 0; }
  int Port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  static std::string ScriptPath();
  static std::string FixturesPath();

 private:
  void Start(std::vector<std::string> words);
  int pid_ = -1;
  int port_ = 0;
};

// The key of account 4 both sides use unless a test says otherwise.
inline constexpr char kTestAccountKey[] = "CzLyrics04";

}  // namespace cz::test
