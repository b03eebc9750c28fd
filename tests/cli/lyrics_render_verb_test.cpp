// cadenzo-cli lyrics render: single frames and numbered sequences written as PNG of the asked
// size, and every mistake in the command answered with a clear message (the pictures' pixels are
// checked in tests/display_qt).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace {

using cz::test::CliPath;
using cz::test::RunCommand;
using cz::test::TempDir;

// CADENZO_SOURCE_DATA_DIR is a build-time definition naming the source data folder.
std::string Demo() { return std::string(CADENZO_SOURCE_DATA_DIR) + "/demo/cadenzo-demo.lrc"; }

// Adds the render verb, a 60 second timeout and stderr folded into out.
int Render(const std::string& args, std::string* out = nullptr) {
  return RunCommand("timeout 60 " + CliPath() + " lyrics render " + args + " 2>&1", out);
}

// Width and height from a PNG file's header, or -1, -1 when it is not one.
std::pair<int, int> PngSize(const std::string& path) {
  const std::string b = cz::test::ReadFileBytes(path);
  // Needs the eight-byte PNG signature and IHDR as the first chunk type at byte 12; width and
  // height are big-endian 32-bit values at bytes 16 and 20.
  if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) return {-1, -1};
  const auto be32 = [&](size_t at) {
    // Each byte passes through uint8_t first, so values of 128 and above do not sign-extend before
    // the shift.
    return int(uint8_t(b[at])) << 24 | int(uint8_t(b[at + 1])) << 16 | int(uint8_t(b[at + 2])) << 8 |
           int(uint8_t(b[at + 3]));
  };
  return {be32(16), be32(20)};
}

TEST(LyricsRender, OneFrameIsAPngOfTheAskedSize) {
  TempDir dir;
  std::string out;
  ASSERT_EQ(Render("'" + Demo() + "' --style LyricShowMultiRow --at 3500 -o '" + dir.File("a.png") + "'", &out), 0)
      << out;
  // Without --size, a frame is 400 by 350.
  EXPECT_EQ(PngSize(dir.File("a.png")), std::make_pair(400, 350));
  // twor is accepted as a style name, as are vobsub and multi below, while t alone is refused as
  // matching more than one style.
  ASSERT_EQ(Render("'" + Demo() + "' --style twor --at 3500 --size 320x90 -o '" + dir.File("b.png") + "'", &out), 0)
      << out;
  EXPECT_EQ(PngSize(dir.File("b.png")), std::make_pair(320, 90));
}

TEST(LyricsRender, ASequenceWritesNumberedFrames) {
  TempDir dir;
  std::string out;
  const std::string frames = dir.File("frames");
  // 1000 to 2000 ms at 4 fps is four steps of 250 ms, and both ends are drawn, which gives 5
  // frames.
  ASSERT_EQ(
      Render("'" + Demo() + "' --style vobsub --from 1000 --to 2000 --fps 4 --size 200x60 -o '" + frames + "/'", &out),
      0)
      << out;
  EXPECT_NE(out.find("5 frames, 1000 to 2000 ms"), std::string::npos) << out;
  size_t count = 0;
  // Every entry in the folder is counted, so it must hold the frames and nothing else.
  for (const auto& entry : std::filesystem::directory_iterator(frames)) {
    ++count;
    EXPECT_EQ(PngSize(entry.path().string()), std::make_pair(200, 60)) << entry.path();
  }
  EXPECT_EQ(count, 5u);
  // Frames are numbered from 00000 with five digits; an -o ending in / names a folder, which is
  // made when it does not exist.
  EXPECT_TRUE(std::filesystem::exists(frames + "/frame-00000.png"));
  EXPECT_TRUE(std::filesystem::exists(frames + "/frame-00004.png"));
}

TEST(LyricsRender, MistakesAreAnsweredClearly) {
  TempDir dir;
  const std::string demo = "'" + Demo() + "' ", png = " -o '" + dir.File("x.png") + "'";
  cz::test::WriteFileBytes(dir.File("file"), "x");
  // Exit 2 means the command is wrong as written, and exit 1 means a file can't be read or
  // written; each message must appear in the output. The limit case asks for 100000 ms at 1000
  // fps, which would be 100001 frames, more than the 10000 allowed. The file/sub/ case fails
  // because a regular file stands where a folder must be made.
  const struct {
    std::string args;
    int status;
    const char* says;
  } cases[] = {
      {demo + "--style wobble --at 0" + png, 2, "unknown style wobble; the styles are LyricShow"},
      {demo + "--style t --at 0" + png, 2, "style t could be"},
      {demo + "--at 0" + png, 2, "expected --style NAME"},
      {demo + "--style multi" + png, 2, "expected --at MS, or --from MS --to MS --fps N"},
      {demo + "--style multi --at -5" + png, 2, "--at can't be negative"},
      {demo + "--style multi --at 0 --size 0x10" + png, 2, "--size wants WxH, each 1 to 4096 pixels: 0x10"},
      {demo + "--style multi --at 0 --size 400" + png, 2, "--size wants WxH"},
      {demo + "--style multi --from 900 --to 100 --fps 10" + png, 2, "--to comes before --from"},
      {demo + "--style multi --from 0 --to 100 --fps 0" + png, 2, "--fps must be 1 to 1000"},
      {demo + "--style multi --from 0 --to 100000 --fps 1000" + png, 2, "at most 10000"},
      {demo + "--style multi --at 0 --from 0 --to 1 --fps 1" + png, 2, "not both"},
      {demo + "--style multi --at 0", 2, "expected -o OUT.png"},
      {"'" + dir.File("none.lrc") + "' --style multi --at 0" + png, 1, "none.lrc"},
      {demo + "--style multi --at 0 -o '" + dir.File("no/such/folder/x.png") + "'", 1, "no/such/folder/x.png"},
      {demo + "--style multi --from 0 --to 100 --fps 10 -o '" + dir.File("file") + "/sub/'", 1,
       "can't make the folder"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(Render(c.args, &out), c.status) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
  }
  // No case may leave x.png behind, not even one that fails only after its arguments are accepted.
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.png")));
}

}  // namespace
