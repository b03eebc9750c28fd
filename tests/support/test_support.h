// Shared by every test binary: a private CADENZO_HOME per process, temporary folders, fixtures.
#pragma once
#include <string>

namespace cz::test {

// A fresh folder removed with its contents at destruction; path() ends without '/'.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// tests/data/<relative>
std::string DataPath(const std::string& relative);

// Runs a shell command; returns its exit status and fills out with standard output.
int RunCommand(const std::string& command, std::string* out = nullptr);
// The cadenzo-cli of this build, quoted for the shell.
std::string CliPath();
// Binds a local socket at path and closes it, leaving the file as a killed listener does.
void LeaveDeadSocket(const std::string& path);

}  // namespace cz::test
