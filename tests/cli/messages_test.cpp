// What cadenzo-cli says when it fails: which file and why, and the same words for the same fault
// whichever verb meets it.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

using cz::test::CliPath;
using cz::test::RunCommand;
using cz::test::TempDir;
using cz::test::WriteFileBytes;

// Each case is a verb with its arguments and the one stderr line it must produce. The empty file
// and the 4096-byte junk file must give the same noStream reason under both info and decode.
TEST(Messages, NameTheFileAndTheReason) {
  TempDir dir;
  WriteFileBytes(dir.File("empty.ogg"), "");
  WriteFileBytes(dir.File("junk.wma"), std::string(4096, 'x'));
  WriteFileBytes(dir.File("plain.txt"), "first line\nsecond line\n");
  const std::string out = " -o '" + dir.File("out.wav") + "'";
  const std::string noStream = ": The file holds no stream this decoder can play.";
  const struct {
    std::string args, message;
  } cases[] = {
      {"info '" + dir.File("empty.ogg") + "'", dir.File("empty.ogg") + noStream},
      {"decode '" + dir.File("empty.ogg") + "'" + out, dir.File("empty.ogg") + noStream},
      {"info '" + dir.File("junk.wma") + "'", dir.File("junk.wma") + noStream},
      {"decode '" + dir.File("junk.wma") + "'" + out, dir.File("junk.wma") + noStream},
      {"lyrics set-offset '" + dir.File("plain.txt") + "' 500",
       dir.File("plain.txt") + ": only LRC lyrics keep an offset or an author; nothing was saved."},
  };
  for (const auto& c : cases) {
    std::string said;
    // Stderr is merged into the captured text and stdin is /dev/null, so the exact match below
    // also proves nothing else was printed. RunCommand must return 1, and timeout stops a hang
    // after 30 s.
    EXPECT_EQ(RunCommand("timeout 30 " + CliPath() + " " + c.args + " 2>&1 </dev/null", &said), 1) << c.args;
    EXPECT_EQ(said, "cadenzo-cli: " + c.message + "\n") << c.args;
  }
}

}  // namespace
