// cadenzo-cli decode and the WAV recorder as a user meets them: the input and whatever the output
// names are never harmed, and a disk that fills up ends the run with an error instead of a hang.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "test_support.h"

namespace {

using cz::test::CliPath;
using cz::test::ReadFileBytes;
using cz::test::RunCommand;
using cz::test::TempDir;
using cz::test::WriteFileBytes;

// Every run is bounded: a fault that used to hang fails the test instead of stopping the suite.
int Cli(const std::string& args, std::string* said = nullptr) {
  // Stdin is /dev/null, so the program can never wait on the terminal.
  return RunCommand("timeout 60 " + CliPath() + " " + args + " 2>&1 </dev/null", said);
}

// Writes a 440 Hz, 16-bit stereo, 44.1 kHz tone of the given length with sox and returns its path;
// a failed sox run is recorded, but the path is still returned.
std::string Tone(const TempDir& dir, const std::string& name, const char* seconds) {
  const std::string wav = dir.File(name + ".wav");
  EXPECT_EQ(RunCommand("sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth " + seconds + " sine 440 gain -6"), 0);
  return wav;
}

// Encodes a half-second tone with lame; the source file name-src.wav stays in the folder and
// counts as an entry.
std::string Mp3(const TempDir& dir, const std::string& name) {
  const std::string mp3 = dir.File(name + ".mp3");
  EXPECT_EQ(RunCommand("lame --quiet -b 64 '" + Tone(dir, name + "-src", "0.5") + "' '" + mp3 + "'"), 0);
  return mp3;
}

// Counts entries, hidden ones included through ls -A, as the number of lines wc -l reports.
size_t EntriesIn(const std::string& folder) {
  std::string out;
  RunCommand("ls -A '" + folder + "' | wc -l", &out);
  return std::stoul(out);
}

TEST(DecodeVerb, NeitherTheSongNorWhatTheOutputNamesIsHarmed) {
  TempDir dir;
  const std::string wav = Tone(dir, "song", "0.5");
  const std::string mp3 = Mp3(dir, "song");
  const std::string keep = dir.File("keep.txt");
  WriteFileBytes(keep, "keep me");
  // The hard link, symlink, pipe and folder are outputs the decode must refuse or leave alone; the
  // mkdir result is not checked.
  ASSERT_EQ(link(wav.c_str(), dir.File("hard.wav").c_str()), 0);
  ASSERT_EQ(symlink(keep.c_str(), dir.File("link.wav").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.File("pipe.wav").c_str(), 0600), 0);
  mkdir(dir.File("folder.wav").c_str(), 0700);
  // There are three groups of cases. Some outputs are the input under another spelling or a hard
  // link. Some pair a missing input with an existing file or symlink that must stay untouched. The
  // rest are outputs that are not regular files. Every case must end with exit 1.
  const struct {
    std::string song, out, message;
  } cases[] = {
      {mp3, mp3, " is the song itself"},
      {wav, wav, " is the song itself"},
      {wav, dir.File("hard.wav"), " is the song itself"},
      {wav, dir.path() + "/./song.wav", " is the song itself"},
      {dir.File("missing.mp3"), keep, "missing.mp3: The file can't be opened."},
      {dir.File("missing.mp3"), dir.File("link.wav"), "missing.mp3: The file can't be opened."},
      {wav, dir.File("pipe.wav"), "pipe.wav is a pipe, not a regular file"},
      {wav, dir.File("folder.wav"), "folder.wav is a folder, not a file"},
      {wav, "/dev/null", "/dev/null is a device, not a regular file"},
  };
  // Both songs and keep.txt are read once, then compared after every case, so a case that writes
  // through any of them fails at once.
  const std::string wavBytes = ReadFileBytes(wav), mp3Bytes = ReadFileBytes(mp3);
  for (const auto& c : cases) {
    std::string said;
    EXPECT_EQ(Cli("decode '" + c.song + "' -o '" + c.out + "'", &said), 1) << c.out;
    EXPECT_NE(said.find(c.message), std::string::npos) << c.out << ": " << said;
    EXPECT_EQ(ReadFileBytes(wav), wavBytes) << c.out;
    EXPECT_EQ(ReadFileBytes(mp3), mp3Bytes) << c.out;
    EXPECT_EQ(ReadFileBytes(keep), "keep me") << c.out;
  }
  struct stat st {};
  EXPECT_EQ(lstat(dir.File("link.wav").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(lstat(dir.File("pipe.wav").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  // The eight entries are song.wav, song-src.wav, song.mp3, keep.txt, hard.wav, link.wav, pipe.wav
  // and folder.wav.
  EXPECT_EQ(EntriesIn(dir.path()), 8u) << "no temporary file is left behind";
}

TEST(DecodeVerb, AFinishedRecordingReplacesTheOldFileAndKeepsItsMode) {
  TempDir dir;
  const std::string wav = Tone(dir, "song", "0.5");
  const std::string out = dir.File("out.wav");
  WriteFileBytes(out, "old");
  chmod(out.c_str(), 0640);
  ASSERT_EQ(Cli("decode '" + wav + "' -o '" + out + "'"), 0);
  std::string a, b;
  // Comparing raw samples from sox ignores any header differences between the two WAV files.
  RunCommand("sox '" + wav + "' -t raw -", &a);
  RunCommand("sox '" + out + "' -t raw -", &b);
  EXPECT_EQ(a, b);
  struct stat st {};
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Only song.wav and out.wav remain, so the replacement left no temporary file.
  EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

// A small file system that fills up: a tmpfs where mounting is allowed, else a file size limit,
// which fails the writes the same way (EFBIG instead of ENOSPC).
class FullDisk : public ::testing::Test {
 protected:
  void TearDown() override {
    // Unmounts only what Prepare mounted.
    if (mounted_) umount(disk_.path().c_str());
  }
  // The command prefix that runs a program against the small disk, and the message expected.
  void Prepare(bool tmpfs, std::string* prefix, std::string* reason) {
    // Mounting a tmpfs needs root, and a GTEST_SKIP here returns only from Prepare, so the caller
    // checks IsSkipped. In bash, ulimit -f counts 1024-byte blocks, which gives the same 96 KiB as
    // the tmpfs. Ignoring SIGXFSZ makes an oversized write fail with EFBIG instead of killing the
    // program.
    if (tmpfs) {
      if (geteuid() != 0 || mount("tmpfs", disk_.path().c_str(), "tmpfs", 0, "size=96k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
      mounted_ = true;
      *prefix = "";
      *reason = "no space left on ";
    } else {
      *prefix = "trap '' XFSZ; ulimit -f 96; ";
      *reason = "File too large";
    }
  }

  TempDir dir_, disk_;
  bool mounted_ = false;
};

TEST_F(FullDisk, DecodeAndTheRecorderEndWithAnErrorAndLeaveTheOldFile) {
  // The size limit runs first, so it is still tested when no tmpfs can be mounted and the second
  // pass skips.
  for (const bool tmpfs : {false, true}) {
    std::string prefix, reason;
    Prepare(tmpfs, &prefix, &reason);
    if (IsSkipped()) return;
    // Three seconds of 16-bit stereo at 44100 Hz is 529200 bytes of samples, far past the 96 KiB
    // limit.
    const std::string song = Tone(dir_, "long", "3");
    const std::string out = disk_.File("out.wav");
    WriteFileBytes(out, "old");
    std::string said;
    // The whole command runs under bash -c in double quotes, so the trap and ulimit apply only to
    // that shell and the program it starts.
    EXPECT_EQ(
        RunCommand("bash -c \"" + prefix + "timeout 60 " + CliPath() + " decode '" + song + "' -o '" + out + "' 2>&1\"",
                   &said),
        1)
        << said;
    EXPECT_NE(said.find(reason), std::string::npos) << said;
    EXPECT_NE(said.find(out), std::string::npos) << said;
    EXPECT_EQ(ReadFileBytes(out), "old");
    // Only out.wav may be in disk_. With tmpfs, the first pass's file lies hidden under the mount.
    EXPECT_EQ(EntriesIn(disk_.path()), 1u) << "the partial recording is removed";

    const std::string recording = disk_.File("rec.wav");
    // Recording playback of two copies of the song through the WAV output named by CADENZO_AUDIO
    // must also stop with exit 1 and must not leave rec.wav behind.
    EXPECT_EQ(RunCommand("bash -c \"" + prefix + "CADENZO_AUDIO=wav:'" + recording + "' timeout 60 " + CliPath() +
                             " play '" + song + "' '" + song + "' 2>&1 >/dev/null </dev/null\"",
                         &said),
              1)
        << said;
    EXPECT_NE(said.find(reason), std::string::npos) << said;
    EXPECT_EQ(EntriesIn(disk_.path()), 1u) << "the partial recording is removed";
  }
}

}  // namespace
