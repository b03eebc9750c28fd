// The handover message, the arguments' preparation, and the claim a running instance holds.
#include "platform/instance_handover.h"

#include <gtest/gtest.h>

#include <chrono>

#include "test_support.h"

namespace cz {
namespace {

using Args = std::vector<std::string>;

// Writes v as four bytes, lowest first, for hand-built messages laid out as a CZI1 header, a
// count, then a length before each argument.
std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

TEST(InstanceHandover, MessagesRoundTripAndEveryPrefixIsIncomplete) {
  // Cases cover no arguments, one empty argument, spaces and non-ASCII text, and a 70000-byte
  // argument.
  const Args cases[] = {{}, {""}, {"-play", "--", "/m/a song.mp3"}, {"/m/歌.flac", std::string(70000, 'x')}};
  for (const Args& args : cases) {
    const std::string message = EncodeHandover(args);
    ASSERT_FALSE(message.empty());
    // read starts as {"stale"} to show decoding replaces the vector rather than appending.
    Args read{"stale"};
    EXPECT_EQ(DecodeHandover(message, read), HandoverDecode::kDone);
    EXPECT_EQ(read, args);
    // n steps 0, 1, 2, 3, 5, 7, 10, 14 and so on, sampling long messages; each prefix short of the
    // whole must be incomplete, never bad.
    for (size_t n = 0; n < message.size(); n += 1 + n / 3)
      EXPECT_EQ(DecodeHandover(std::string_view(message).substr(0, n), read), HandoverDecode::kIncomplete) << n;
  }
}

TEST(InstanceHandover, RefusesMalformedAndOversizedMessages) {
  const std::string one = EncodeHandover({"/a.mp3"});
  const std::pair<const char*, std::string> cases[] = {
      {"wrong header", "CZI2" + one.substr(4)},
      {"wrong header, short", "X"},
      {"NUL inside", "CZI1" + U32(1) + U32(3) + std::string("a\0b", 3)},
      {"too many arguments", "CZI1" + U32(uint32_t(kMaxHandoverArguments + 1))},
      {"argument over the bound", "CZI1" + U32(1) + U32(0xFFFFFFFF)},
      {"trailing bytes", one + "z"},
      {"bytes beyond the bound", "CZI1" + U32(1) + U32(10) + std::string(kMaxHandoverBytes, 'a')},
  };
  // Each malformed message is kBad and leaves read empty.
  for (const auto& [name, bytes] : cases) {
    Args read;
    EXPECT_EQ(DecodeHandover(bytes, read), HandoverDecode::kBad) << name;
    EXPECT_TRUE(read.empty()) << name;
  }
  // EncodeHandover returns an empty string for what decoding would refuse: too many arguments, too
  // many bytes, or a NUL.
  EXPECT_EQ(EncodeHandover(Args(kMaxHandoverArguments + 1, "a")), "");
  EXPECT_EQ(EncodeHandover({std::string(kMaxHandoverBytes, 'a')}), "");
  EXPECT_EQ(EncodeHandover({std::string("a\0b", 3)}), "");
}

TEST(InstanceHandover, FilesAreMadeAbsoluteAndOptionsStayOptions) {
  const Args args{"-play", "song.mp3", "/abs/b.wav", "../up.ogg", "--", "-dash.mp3", "--"};
  // Relative names are joined to the folder without resolving "..", and everything after the first
  // "--" is a file even if it starts with a dash or is "--" itself.
  const Args prepared = PrepareHandedArguments(args, "/home/u");
  EXPECT_EQ(prepared, (Args{"-play", "/home/u/song.mp3", "/abs/b.wav", "/home/u/../up.ogg", "--", "/home/u/-dash.mp3",
                            "/home/u/--"}));
  // Splitting drops the first "--", keeping options and files apart.
  const HandedArguments split = SplitHandedArguments(prepared);
  EXPECT_EQ(split.options, Args{"-play"});
  EXPECT_EQ(split.files,
            (Args{"/home/u/song.mp3", "/abs/b.wav", "/home/u/../up.ogg", "/home/u/-dash.mp3", "/home/u/--"}));
}

TEST(InstanceHandover, FirstStartClaimsAndAClaimHeldWithoutAnswerIsWaitedForThenGivenUp) {
  test::TempDir dir;
  InstanceClaim first;
  ASSERT_EQ(HandOverOrClaim(dir.path(), {"/a.mp3"}, 0, first), HandoverResult::kFirst);
  EXPECT_TRUE(first.Held());

  InstanceClaim second;
  const auto start = std::chrono::steady_clock::now();
  // The first claim is held but nobody answers, so the second waits the full 300 ms, gets
  // kNoAnswer and holds nothing.
  EXPECT_EQ(HandOverOrClaim(dir.path(), {"/a.mp3"}, 300, second), HandoverResult::kNoAnswer);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  EXPECT_FALSE(second.Held());
  // Too many arguments give kTooLarge, and a folder that does not exist gives kFailed.
  EXPECT_EQ(HandOverOrClaim(dir.path(), Args(kMaxHandoverArguments + 1, "a"), 0, second), HandoverResult::kTooLarge);
  EXPECT_EQ(HandOverOrClaim(dir.File("missing"), {}, 0, second), HandoverResult::kFailed);
}

TEST(InstanceHandover, ASocketFileLeftByADeadInstanceIsTakenOver) {
  test::TempDir dir;
  {
    InstanceClaim dead;
    ASSERT_EQ(HandOverOrClaim(dir.path(), {}, 0, dead), HandoverResult::kFirst);
    // It listened, then died: the socket file stays, the kernel drops the lock with the process.
    test::LeaveDeadSocket(InstanceSocketPath(dir.path()));
  }
  InstanceClaim next;
  // The lock died with its process, so the next start claims first despite the socket file left
  // behind.
  EXPECT_EQ(HandOverOrClaim(dir.path(), {"/a.mp3"}, 2000, next), HandoverResult::kFirst);
  EXPECT_TRUE(next.Held());
}

}  // namespace
}  // namespace cz
