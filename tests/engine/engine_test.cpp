/*
 * Drives CVAradov end to end with fake decoders whose songs last until the test calls End. The
 * tests check advance, repeat, shuffle, skipping of entries that can't start, playlist edits
 * during play, levels and events. SetUp gives each test fresh files, an engine and two event
 * sinks: Recorder, which turns each event into a string, and a CPlaybackWatcher used to wait for
 * the stop. Starts() is process-wide state filled by the fake decoders, holding a log of started
 * paths and a count of live decoding threads, so SetUp clears the log and TearDown checks that
 * destroying the engine left no thread running. The helpers' waits are bounded at ten seconds, so
 * a hang fails instead of blocking the run.
 */
#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <set>

#include "engine/core/playback_watcher.h"
#include "engine/engine_result.h"
#include "fake_decoder.h"
#include "base/text.h"
#include "platform/tick.h"
#include "test_support.h"

namespace cz::engine {
namespace {

using test::FakeDecoder;
using test::Starts;

// Records what the engine reports.
class Recorder final : public RefCounted<IMPEvent> {
 public:
  // Each callback appends one line of text, so tests compare event sequences as plain strings;
  // state, option kind and option value are printed as raw numbers.
  void OnStateChanged(int32_t state) override { Add("state " + std::to_string(state)); }
  void OnSeek() override { Add("seek"); }
  void OnMediaChanged() override { Add("media"); }
  void OnPlaylistChanged() override { Add("playlist"); }
  void OnOptionChanged(int32_t kind, int32_t value) override {
    Add("option " + std::to_string(kind) + " " + std::to_string(value));
  }
  void OnEqualizerChanged(const Equalizer&) override { Add("equalizer"); }
  // Keeps only the text after the last '/' of the path (the whole path when there is none, since
  // npos + 1 wraps to 0), then the result code, and " stopped" when f.stopped is set.
  void OnPlaybackFailure(const PlaybackFailure& f) override {
    Add("failure " + std::to_string(f.index) + " " + Utf16ToUtf8(f.path.substr(f.path.rfind(u'/') + 1)) + " " +
        std::to_string(f.result) + (f.stopped ? " stopped" : ""));
  }
  void OnListEnded() override { Add("list ended"); }
  // Hands back every event since the last Take and empties the list, so each call sees only newer
  // events.
  std::vector<std::string> Take() {
    std::lock_guard hold(m_);
    return std::exchange(events_, {});
  }
  // Waits up to ms for the event to be among the events not yet taken and returns false on
  // timeout; an event already removed by Take does not count.
  bool WaitFor(const std::string& event, uint32_t ms) {
    std::unique_lock hold(m_);
    return cv_.wait_for(hold, std::chrono::milliseconds(ms),
                        [&] { return std::find(events_.begin(), events_.end(), event) != events_.end(); });
  }

 private:
  // Notifies after the lock is released, so a woken WaitFor can take the mutex at once.
  void Add(std::string e) {
    {
      std::lock_guard hold(m_);
      events_.push_back(std::move(e));
    }
    cv_.notify_all();
  }
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::string> events_;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      // Starts() outlives each test, so paths logged by earlier tests are cleared here under its
      // mutex.
      std::lock_guard hold(Starts().m);
      Starts().paths.clear();
    }
    // Only these files exist: the missing*.fake entries used below stay absent and fail to open,
    // .bad files are refused by the fake decoder, and .xyz matches no registered decoder.
    for (const char* name : {"a.fake", "b.fake", "c.fake", "d.fake", "e.fake", "f.fake", "x.bad", "y.xyz"})
      cz::test::WriteFileBytes(dir_.File(name), "x");
    EngineOptions options;
    options.decoders = test::FakeDecoders();
    // 0 here, so the engine does not pause between attempts to start entries; EngineSlowRetryTest
    // overrides it.
    options.advanceRetryDelayMs = RetryDelayMs();
    engine_ = Ref<CVAradov>(new CVAradov(std::move(options)));
    ASSERT_EQ(engine_->Init(), kOk);
    watcher_ = Ref<CPlaybackWatcher>(new CPlaybackWatcher(engine_.get()));
    engine_->AddEventSink(recorder_.get());
    engine_->AddEventSink(watcher_.get());
  }
  void TearDown() override {
    // Releasing the engine must end every decoding thread, which the running count checks.
    engine_.Reset();
    EXPECT_EQ(Starts().running, 0);
  }
  virtual uint32_t RetryDelayMs() const { return 0; }

  std::u16string PathOf(const std::string& name) { return PathFromNative(dir_.File(name)); }
  void SetList(std::initializer_list<const char*> names) {
    Ref<IPlaylist> list = engine_->NewPlaylist();
    // Index -1 appends, so the list keeps the order of names.
    for (const char* n : names) list->InsertItem(-1, engine_->NewMedia(PathOf(n)).get());
    ASSERT_EQ(engine_->SetPlaylist(list), kOk);
  }
  // The names of the songs started so far, waiting until there are at least n.
  std::vector<std::string> StartedNames(size_t n = 0) {
    // On timeout the names present so far are returned, and the caller's comparison then fails.
    std::unique_lock lk(Starts().m);
    Starts().cv.wait_for(lk, std::chrono::seconds(10), [&] { return Starts().paths.size() >= n; });
    std::vector<std::string> names;
    for (const auto& p : Starts().paths) names.push_back(Utf16ToUtf8(p.substr(p.rfind(u'/') + 1)));
    return names;
  }
  // The cast holds because FakeDecoder is the only decoder registered in SetUp; the result is null
  // when no decoder is loaded.
  FakeDecoder* Current() { return static_cast<FakeDecoder*>(engine_->GetDecoder().get()); }
  // Ends the playing song and waits until the next has started (or, with none, until stopped).
  void EndSong(size_t startsAfter) {
    FakeDecoder* d = Current();
    ASSERT_NE(d, nullptr);
    d->End();
    // startsAfter counts every start since SetUp, not only new ones: EndSong(3) waits for the
    // third start in all.
    if (startsAfter) StartedNames(startsAfter);
  }
  // No start follows the last song, so the watcher's stop is awaited instead.
  void EndLastSong() {
    Current()->End();
    ASSERT_TRUE(watcher_->WaitStopped(10000));
  }

  cz::test::TempDir dir_;
  Ref<CVAradov> engine_;
  Ref<Recorder> recorder_{new Recorder};
  Ref<CPlaybackWatcher> watcher_;
};

// EndSong(2) and EndSong(3) wait for b and c to start. After the last song the index stays at 2,
// and Next without repeat returns kNoMoreSongs and leaves it there.
TEST_F(EngineTest, AutomaticAdvancePlaysTheListInOrderAndStopsAtTheEnd) {
  SetList({"a.fake", "b.fake", "c.fake"});
  ASSERT_EQ(engine_->Play(), kOk);
  EndSong(2);
  EndSong(3);
  EndLastSong();
  EXPECT_EQ(StartedNames(), (std::vector<std::string>{"a.fake", "b.fake", "c.fake"}));
  EXPECT_EQ(engine_->GetState(), kStateStopped);
  EXPECT_EQ(engine_->GetCurrentIndex(), 2);
  EXPECT_EQ(engine_->Next(), kNoMoreSongs);
  EXPECT_EQ(engine_->GetCurrentIndex(), 2);
}

TEST_F(EngineTest, TheEndOfTheListIsToldOnceAfterItsLastSongOnly) {
  SetList({"a.fake", "b.fake"});
  ASSERT_EQ(engine_->Play(), kOk);
  EndSong(2);
  // Clears the events of the first song, so the count below covers only the ending of the last
  // one.
  std::vector<std::string> between = recorder_->Take();
  EXPECT_EQ(std::count(between.begin(), between.end(), "list ended"), 0);
  Current()->End();
  ASSERT_TRUE(recorder_->WaitFor("list ended", 10000));
  const std::vector<std::string> atEnd = recorder_->Take();
  // The list end is the last event reported, and it is reported once.
  EXPECT_EQ(atEnd.back(), "list ended");
  EXPECT_EQ(std::count(atEnd.begin(), atEnd.end(), "list ended"), 1);
  // A stop by the user is no end of the list.
  ASSERT_EQ(engine_->Play(), kOk);
  ASSERT_EQ(engine_->Stop(), kOk);
  const std::vector<std::string> stopped = recorder_->Take();
  EXPECT_EQ(std::count(stopped.begin(), stopped.end(), "list ended"), 0);
}

TEST_F(EngineTest, RepeatGoesBackToTheFirstSong) {
  SetList({"a.fake", "b.fake"});
  engine_->SetRepeat(true);
  ASSERT_EQ(engine_->Play(), kOk);
  EndSong(2);
  // After b ends a third start is expected, which is a.fake again at index 0.
  EndSong(3);
  EXPECT_EQ(StartedNames(), (std::vector<std::string>{"a.fake", "b.fake", "a.fake"}));
  EXPECT_EQ(engine_->GetCurrentIndex(), 0);
}

TEST_F(EngineTest, AutomaticAdvanceSkipsEverySongThatCannotStart) {
  SetList({"a.fake", "missing.fake", "x.bad", "y.xyz", "d.fake"});
  ASSERT_EQ(engine_->Play(), kOk);
  // Drops the events of a's own start so only the advance's failures remain.
  recorder_->Take();
  EndSong(2);
  EXPECT_EQ(StartedNames(), (std::vector<std::string>{"a.fake", "d.fake"}));
  EXPECT_EQ(engine_->GetCurrentIndex(), 4);
  EXPECT_NE(engine_->GetDecoder().get(), nullptr);
  // Each skipped entry is told to the listeners with its place and why.
  std::vector<std::string> failures;
  // rfind at position 0 tests whether the line starts with "failure".
  for (const auto& e : recorder_->Take())
    if (e.rfind("failure", 0) == 0) failures.push_back(e);
  // Each failure carries its list index and a result that tells a missing file, a refused format
  // and an unmatched extension apart.
  EXPECT_EQ(failures, (std::vector<std::string>{"failure 1 missing.fake " + std::to_string(kOpenInputFailed),
                                                "failure 2 x.bad " + std::to_string(kInvalidFileFormat),
                                                "failure 3 y.xyz " + std::to_string(kFileNotSupported)}));
}

TEST_F(EngineTest, AutomaticAdvanceStopsAfterAFullPassThatStartedNothing) {
  SetList({"a.fake", "missing1.fake", "missing2.fake"});
  engine_->SetRepeat(true);
  ASSERT_EQ(engine_->Play(), kOk);
  // a.fake is deleted after it has started, so when repeat wraps back no entry can start; the
  // advance must give up after one pass instead of looping.
  std::remove(dir_.File("a.fake").c_str());
  EndLastSong();
  EXPECT_EQ(StartedNames(), (std::vector<std::string>{"a.fake"}));
}

TEST_F(EngineTest, NothingPlaysAfterStopReturnsEvenWhenASongJustEnded) {
  // Thirty rounds vary the gap between the song's end and Stop: odd rounds sleep round % 3 ms (1,
  // 0, 2, ...) and even rounds not at all, to catch the advance at different points.
  for (int round = 0; round < 30; ++round) {
    SetList({"a.fake", "b.fake"});
    ASSERT_EQ(engine_->Play(), kOk);
    Current()->End();
    if (round % 2) SleepMs(round % 3);
    ASSERT_EQ(engine_->Stop(), kOk);
    // Whatever the advance was doing, it must not start anything now.
    SleepMs(20);
    EXPECT_EQ(engine_->GetState(), kStateStopped) << "round " << round;
    EXPECT_EQ(Starts().running, 0) << "round " << round;
  }
}

TEST_F(EngineTest, ShufflePlaysEverySongOnceStartingAtARandomPlace) {
  engine_->SetShuffle(true);
  SetList({"a.fake", "b.fake", "c.fake", "d.fake", "e.fake", "f.fake"});
  // Read after SetList and before Play; the played sequence must follow this order.
  const std::vector<int32_t> order = engine_->ShuffleOrder();
  ASSERT_EQ(engine_->Play(), kOk);
  EXPECT_EQ(engine_->GetCurrentIndex(), order[0]);
  // Waits for starts 2 through 6, one per ended song.
  for (size_t n = 2; n <= 6; ++n) EndSong(n);
  EndLastSong();
  const std::vector<std::string> played = StartedNames();
  ASSERT_EQ(played.size(), 6u);
  // Six distinct names out of six starts: no song repeats.
  EXPECT_EQ(std::set<std::string>(played.begin(), played.end()).size(), 6u);
  const char* names[] = {"a.fake", "b.fake", "c.fake", "d.fake", "e.fake", "f.fake"};
  // order[i] is a list index, so names[order[i]] is the song expected as the i-th start.
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(played[i], names[order[i]]);
}

TEST_F(EngineTest, PreviousInShuffleReturnsToTheSongPlayedBefore) {
  engine_->SetShuffle(true);
  SetList({"a.fake", "b.fake", "c.fake", "d.fake"});
  ASSERT_EQ(engine_->Play(), kOk);
  const int32_t first = engine_->GetCurrentIndex();
  // At the first song played there is no earlier one, so Previous returns kNoMoreSongs.
  EXPECT_EQ(engine_->Previous(), kNoMoreSongs);
  ASSERT_EQ(engine_->Next(), kOk);
  const int32_t second = engine_->GetCurrentIndex();
  ASSERT_EQ(engine_->Next(), kOk);
  // Previous walks back through the songs played, not through list order.
  ASSERT_EQ(engine_->Previous(), kOk);
  EXPECT_EQ(engine_->GetCurrentIndex(), second);
  ASSERT_EQ(engine_->Previous(), kOk);
  EXPECT_EQ(engine_->GetCurrentIndex(), first);
  engine_->Stop();
}

TEST_F(EngineTest, PreviousAndNextAtTheEndsOfTheList) {
  SetList({"a.fake", "b.fake"});
  // Without repeat, Previous at index 0 still returns kOk and the index stays 0; with repeat it
  // wraps to the last index 1, and Next from 1 wraps to 0.
  EXPECT_EQ(engine_->Previous(), kOk);
  EXPECT_EQ(engine_->GetCurrentIndex(), 0);
  engine_->SetRepeat(true);
  EXPECT_EQ(engine_->Previous(), kOk);
  EXPECT_EQ(engine_->GetCurrentIndex(), 1);
  EXPECT_EQ(engine_->Next(), kOk);
  EXPECT_EQ(engine_->GetCurrentIndex(), 0);
  // With an empty list, Next reports kPlaylistEmpty while Play reports kNotFound.
  SetList({});
  EXPECT_EQ(engine_->Next(), kPlaylistEmpty);
  EXPECT_EQ(engine_->Play(), kNotFound);
}

TEST_F(EngineTest, RemovingThePlayingSongStartsTheOneNowAtItsPlace) {
  SetList({"a.fake", "b.fake", "c.fake"});
  ASSERT_EQ(engine_->SetCurrentIndex(1), kOk);
  ASSERT_EQ(engine_->Play(), kOk);
  // Index 1 is b, the playing song; c moves into its place and starts.
  ASSERT_EQ(engine_->GetPlaylist()->RemoveItem(1), kOk);
  EXPECT_EQ(StartedNames(2), (std::vector<std::string>{"b.fake", "c.fake"}));
  EXPECT_EQ(engine_->GetCurrentIndex(), 1);
  // The last one removed: the index runs past the end and comes back to 0.
  ASSERT_EQ(engine_->GetPlaylist()->RemoveItem(1), kOk);
  // The third start is a.fake at index 0.
  EXPECT_EQ(StartedNames(3).back(), "a.fake");
  EXPECT_EQ(engine_->GetCurrentIndex(), 0);
  engine_->Stop();
}

TEST_F(EngineTest, InsertingBeforeThePlayingSongKeepsItPlaying) {
  SetList({"a.fake", "b.fake"});
  ASSERT_EQ(engine_->SetCurrentIndex(1), kOk);
  ASSERT_EQ(engine_->Play(), kOk);
  IMediaDecode* playing = engine_->GetDecoder().get();
  recorder_->Take();
  // Inserting at 0 shifts the playing song from index 1 to 2; the same decoder keeps running, and
  // the listeners get a playlist event and then a media event.
  ASSERT_EQ(engine_->GetPlaylist()->InsertItem(0, engine_->NewMedia(PathOf("c.fake")).get()), kOk);
  EXPECT_EQ(engine_->GetCurrentIndex(), 2);
  EXPECT_EQ(engine_->GetDecoder().get(), playing);
  EXPECT_EQ(recorder_->Take(), (std::vector<std::string>{"playlist", "media"}));
  engine_->Stop();
}

TEST_F(EngineTest, APausedSongStopsWhenTheCurrentSongChanges) {
  SetList({"a.fake", "b.fake"});
  ASSERT_EQ(engine_->Play(), kOk);
  ASSERT_EQ(engine_->Pause(), kOk);
  EXPECT_EQ(engine_->GetState(), kStatePaused);
  ASSERT_EQ(engine_->SetCurrentIndex(1), kOk);
  // Moving the current index away from a paused song stops it without starting the new one, so the
  // start log still holds only a.fake.
  EXPECT_EQ(engine_->GetState(), kStateStopped);
  EXPECT_EQ(StartedNames(), (std::vector<std::string>{"a.fake"}));
  EXPECT_EQ(engine_->GetLength(), 1234);  // the new song's stored length
}

TEST_F(EngineTest, PlayRestartsAPlayingSongAndSeeksNeverGoBelowZero) {
  // With nothing loaded, Seek returns kNoDecoder.
  EXPECT_EQ(engine_->Seek(1000), kNoDecoder);
  SetList({"a.fake"});
  ASSERT_EQ(engine_->Play(), kOk);
  ASSERT_EQ(engine_->Seek(2500), kOk);
  EXPECT_EQ(Current()->lastSeek, 2500);
  // Play on a playing song seeks to 0: lastSeek reads 0 rather than the fake's initial -1.
  ASSERT_EQ(engine_->Play(), kOk);
  EXPECT_EQ(Current()->lastSeek, 0);
  // -500 is clamped to 0, and playback continues.
  ASSERT_EQ(engine_->Seek(-500), kOk);
  EXPECT_EQ(Current()->lastSeek, 0);
  EXPECT_EQ(engine_->GetState(), kStatePlaying);
  engine_->Stop();
}

TEST_F(EngineTest, PlayFileStartsAtTheGivenPosition) {
  // From a fresh engine, PlayFile leaves a one-item list and passes 1500 as the start position.
  ASSERT_EQ(engine_->PlayFile(PathOf("b.fake"), 1500), kOk);
  EXPECT_EQ(Current()->startMs, 1500);
  EXPECT_EQ(engine_->GetPlaylist()->GetCount(), 1);
  engine_->Stop();
}

TEST_F(EngineTest, StartFailuresComeBackToTheCaller) {
  // Each case pairs a file with the result PlayFile must return: a missing file fails to open,
  // .xyz matches no decoder and .bad is refused by the fake decoder.
  struct Case {
    const char* name;
    Result expected;
  } cases[] = {{"missing.fake", kOpenInputFailed}, {"y.xyz", kFileNotSupported}, {"x.bad", kInvalidFileFormat}};
  for (const Case& c : cases) {
    EXPECT_EQ(engine_->PlayFile(PathOf(c.name)), c.expected) << c.name;
    EXPECT_EQ(engine_->GetState(), kStateStopped) << c.name;
  }
}

TEST_F(EngineTest, VolumeBalanceAndMuteReachTheDecoder) {
  // Out-of-range values are clamped: 150 reads back as 100, and -300 reads back as -100.
  engine_->SetVolume(150);
  EXPECT_EQ(engine_->GetVolume(), 100);
  engine_->SetBalance(-300);
  EXPECT_EQ(engine_->GetBalance(), -100);
  SetList({"a.fake"});
  ASSERT_EQ(engine_->Play(), kOk);
  EXPECT_EQ(Current()->levels, std::make_pair(100, -100));
  // Mute sends (0, 0) to the decoder, and volume changes are not sent while muted; unmute sends
  // the current 40 with the stored balance of -100.
  engine_->SetMute(true);
  EXPECT_EQ(Current()->levels, std::make_pair(0, 0));
  engine_->SetVolume(40);  // stays silent while muted
  EXPECT_EQ(Current()->levels, std::make_pair(0, 0));
  engine_->SetMute(false);
  EXPECT_EQ(Current()->levels, std::make_pair(40, -100));
  const auto events = recorder_->Take();
  // Option events carry the clamped 100 and -100, not the values asked for.
  EXPECT_NE(std::find(events.begin(), events.end(), "option 3 100"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "option 4 -100"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "option 2 1"), events.end());
  engine_->Stop();
}

TEST_F(EngineTest, ListenersHearStateChangesUntilRemoved) {
  SetList({"a.fake"});
  recorder_->Take();
  ASSERT_EQ(engine_->Play(), kOk);
  ASSERT_EQ(engine_->Pause(), kOk);
  ASSERT_EQ(engine_->Play(), kOk);  // resumes
  ASSERT_EQ(engine_->Stop(), kOk);
  // One state event per call, with the first play and the resume reporting the same value.
  EXPECT_EQ(recorder_->Take(), (std::vector<std::string>{"state 2", "state 3", "state 2", "state 1"}));
  // After removal the recorder gets nothing, even for an option change.
  engine_->RemoveEventSink(recorder_.get());
  engine_->SetRepeat(true);
  EXPECT_TRUE(recorder_->Take().empty());
}

TEST_F(EngineTest, DestroyingThePlayingEngineEndsItsDecoder) {
  SetList({"a.fake", "b.fake"});
  ASSERT_EQ(engine_->Play(), kOk);
  // Releases the last reference while a song plays; the running count must be 0 as soon as Reset
  // returns.
  engine_.Reset();
  EXPECT_EQ(Starts().running, 0);
}

TEST_F(EngineTest, AListOutlivingItsEngineStillWorks) {
  // The list was made by the engine, yet insert and count still work once the engine is gone.
  Ref<IPlaylist> list = engine_->NewPlaylist();
  engine_.Reset();
  EXPECT_EQ(list->InsertItem(-1, Ref<IMedia>(new CMedia(u"/x.fake")).get()), kOk);
  EXPECT_EQ(list->GetCount(), 1);
}

// The pause between attempts to start entries is long here: a list that ends in entries that
// can't start must not wait for it.
class EngineSlowRetryTest : public EngineTest {
 protected:
  // 600000 ms is ten minutes, far beyond the ten-second wait in the test below.
  uint32_t RetryDelayMs() const override { return 600000; }
};

// After a.fake ends only missing.fake remains; the end of the list must be reported within ten
// seconds, so it cannot wait out the retry pause.
TEST_F(EngineSlowRetryTest, AListEndingInEntriesThatCannotStartEndsWithoutThePause) {
  SetList({"a.fake", "missing.fake"});
  ASSERT_EQ(engine_->Play(), kOk);
  Current()->End();
  EXPECT_TRUE(recorder_->WaitFor("list ended", 10000));
  EXPECT_EQ(engine_->GetState(), kStateStopped);
}

}  // namespace
}  // namespace cz::engine
