// Writers of one song's tags at the same time (the threads stand in for two programs saving lyrics
// into the same song): each writer's lyrics survive and the audio stays whole.
#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "lyrics/tags/embedded_lyrics.h"
#include "base/text.h"
#include "song_files.h"

namespace cz {
namespace {

// Each of forty rounds starts three threads that load a one-line timed lyric naming the writer and
// the round, then save it into the same MP3, each through a different tag writer. The threads are
// joined before any check. The file must then hold the generated audio unchanged right after the
// ID3v2 tag, followed by a Lyrics3v2 block and a 128-byte ID3v1 tag, and each writer's address
// must load back a line with that round's text.
TEST(TagWritersRace, EveryWriterKeepsItsLyricsAndTheAudioStaysWhole) {
  InstallEmbeddedLyrics();
  test::TempDir dir;
  const std::string song = dir.File("race.mp3");
  const std::string audio = test::MakeMp3(song, 20);
  const std::u16string path = PathFromNative(song);
  using Saver = Result (*)(const CKzData&, std::u16string_view, int, int);
  struct Writer {
    Saver save;
    const char16_t* address;
    const char* name;
  };
  const std::array<Writer, 3> writers = {{{SaveSylt, u"song://id3v2/sylt/eng", "sylt"},
                                          {SaveUslt, u"song://id3v2/uslt/eng", "uslt"},
                                          {SaveLyrics3v2, u"song://lyrics3v2", "lyrics3v2"}}};
  for (int round = 0; round < 40; ++round) {
    // Value-initialised, and each thread writes only its own slot, so the threads never share an
    // element.
    std::array<Result, writers.size()> results{};
    {
      // Declared inside the inner block so every jthread joins when the block closes, before any
      // result is read.
      std::vector<std::jthread> threads;
      for (size_t w = 0; w < writers.size(); ++w)
        threads.emplace_back([&, w] {
          CKzData doc;
          const std::string text = "[00:01.00]" + std::string(writers[w].name) + " " + std::to_string(round) + "\n";
          results[w] = doc.LoadText(text, true, false, false, 0);
          // The save runs only after the text parsed, so a load failure stays in the slot and is
          // reported by the check below.
          if (results[w] == kOk) results[w] = writers[w].save(doc, path, kTextFormBytes, 0);
        });
    }
    for (size_t w = 0; w < writers.size(); ++w)
      ASSERT_EQ(results[w], kOk) << writers[w].name << " round " << round << ": " << Utf16ToUtf8(LastErrorText());

    // ID3v2 tag, the audio as lame made it, the Lyrics3v2 tag, the ID3v1 tag.
    const std::string after = test::AfterId3v2(test::ReadFileBytes(song));
    ASSERT_EQ(after.substr(0, audio.size()), audio) << "round " << round;
    ASSERT_EQ(after.substr(audio.size(), 11), "LYRICSBEGIN") << "round " << round;
    // Smallest size that holds the audio, the 11-byte "LYRICSBEGIN", the 9-byte "LYRICS200" and
    // the 128-byte ID3v1 tag; the next check reads the 9 bytes just before the ID3v1 tag.
    ASSERT_GE(after.size(), audio.size() + 11 + 128 + 9);
    ASSERT_EQ(after.substr(after.size() - 128 - 9, 9), "LYRICS200") << "round " << round;
    for (const Writer& w : writers) {
      CKzData doc;
      ASSERT_EQ(doc.Load(path, -1, w.address, false, 0), kOk) << w.name << " round " << round;
      const std::u16string want = U16(std::string(w.name) + " " + std::to_string(round));
      bool found = false;
      for (const LyricsLine* line : doc.GetTimedLines()) found |= line->JoinedText() == want;
      ASSERT_TRUE(found) << w.name << " lost in round " << round;
    }
  }
}

}  // namespace
}  // namespace cz
