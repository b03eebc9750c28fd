/*
 * Implements the shared test helpers: temporary folders that are removed even after tests strip
 * their permissions, whole-file reads and writes, paths into the test data and to the command-line
 * program, shell commands run for their output and exit status, and a socket file nobody listens
 * on. main gives every test process its own program folder and environment before any test runs.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cz::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "cadenzo-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place; without a folder no test can run, so it aborts.
  if (!mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner permissions are added back to every folder first, because remove_all can't delete
  // entries inside folders that lack them; errors are ignored through ec.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
    if (e.is_directory(ec))
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string DataPath(const std::string& relative) { return std::string(CADENZO_TEST_DATA_DIR) + "/" + relative; }

int RunCommand(const std::string& command, std::string* out) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  const int status = pclose(p);
  if (out) *out = text;
  // A popen failure and a command killed by a signal both give -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Single quotes keep a path with spaces as one shell word.
std::string CliPath() { return std::string("'") + CADENZO_CLI_PATH + "'"; }

void LeaveDeadSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, path.c_str(), path.size());
  // Binding creates the socket file, and closing without unlinking leaves it behind with no
  // listener; the zeroed addr supplies the terminating null.
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << path;
  close(fd);
}

}  // namespace cz::test

// Every test process gets its own program folder and never talks to a desktop keyring.
int main(int argc, char** argv) {
  // Static, so the folder outlives RUN_ALL_TESTS and is removed at exit.
  static cz::test::TempDir home;
  setenv("CADENZO_HOME", home.path().c_str(), 1);
  setenv("CADENZO_NO_SECRET_SERVICE", "1", 1);
  setenv("CADENZO_AUDIO", "null:0", 1);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
