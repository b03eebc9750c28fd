// Songs for the tag tests: MPEG audio made by lame, tags written and read by mutagen.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace cz::test {

// About a second of noise encoded by lame: real MPEG frames and no tag.
inline std::string MakeMp3(const std::string& path, int kiloBytesOfPcm = 88) {
  const std::string cmd = "head -c " + std::to_string(kiloBytesOfPcm * 1000) +
                          " /dev/urandom | lame --quiet -r -s 44.1 --bitwidth 16 -m m -b 64 - '" + path + "'";
  EXPECT_EQ(RunCommand(cmd), 0) << cmd;
  return ReadFileBytes(path);
}

// The bytes after a leading ID3v2 tag.
inline std::string AfterId3v2(const std::string& bytes) {
  if (bytes.size() < 10 || bytes.compare(0, 3, "ID3") != 0) return bytes;
  const auto b = [&](int i) { return static_cast<size_t>(static_cast<unsigned char>(bytes[i]) & 0x7F); };
  size_t size = 10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9));
  if (bytes[5] & 0x10) size += 10;
  return bytes.substr(size);
}

inline std::string MutagenTool() { return "/usr/bin/python3 '" + DataPath("tags/mutagen_tool.py") + "'"; }

// Single quotes for the shell.
inline std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline void MutagenWrite(const std::string& path, int version, const std::string& json) {
  const std::string cmd = MutagenTool() + " write " + Quoted(path) + " " + std::to_string(version) + " " + Quoted(json);
  ASSERT_EQ(RunCommand(cmd), 0) << cmd;
}

inline std::string MutagenDump(const std::string& path) {
  std::string out;
  EXPECT_EQ(RunCommand(MutagenTool() + " dump " + Quoted(path), &out), 0);
  return out;
}

}  // namespace cz::test
