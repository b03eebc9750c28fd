/*
 * Runs a test server as a child process and learns the port it chose. Start spawns the program
 * with posix_spawnp, with the child's stdout sent into a pipe, then reads the first line from that
 * pipe as the port. The destructor sends SIGTERM and reaps the child. Any failure leaves port_ at
 * 0, so Started() reports false.
 */
#include "test_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace cz::test {

// CADENZO_TEST_SERVERS_DIR must expand to a string literal.
std::string LyricsTestServer::ScriptPath() { return std::string(CADENZO_TEST_SERVERS_DIR) + "/lyrics_server.py"; }
std::string LyricsTestServer::FixturesPath() { return std::string(CADENZO_TEST_SERVERS_DIR) + "/fixtures"; }

LyricsTestServer::LyricsTestServer(const std::vector<std::string>& options) {
  // posix_spawnp searches PATH, so python3 is found the same way a shell would find it.
  std::vector<std::string> words = {"python3", ScriptPath()};
  words.insert(words.end(), options.begin(), options.end());
  Start(std::move(words));
}

LyricsTestServer::LyricsTestServer(const Program& program) { Start(program.words); }

void LyricsTestServer::Start(std::vector<std::string> words) {
  int out[2];
  // If the pipe cannot be made, pid_ stays -1 and port_ stays 0, so the destructor has nothing to
  // stop.
  if (pipe(out) != 0) return;
  std::vector<char*> argv;
  // argv points into the strings of words, which live until Start returns, after the spawn.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The write end of the pipe becomes the child's stdout, and the child closes its inherited read
  // end.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, words[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end, so read returns 0 once the child exits or closes stdout.
  // Without this, a child that died without printing a line would block the loop.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return;
  }
  pid_ = pid;
  // The first line is the port; a loaded machine may take seconds to start Python.
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  // atoi gives 0 for text that is not a number, so Started() is false. pid_ is already set, so the
  // child is still stopped.
  port_ = std::atoi(line.c_str());
}

LyricsTestServer::~LyricsTestServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Waiting after the signal reaps the child, so no zombie is left behind.
  waitpid(pid_, &status, 0);
}

}  // namespace cz::test
