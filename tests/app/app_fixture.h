// The application object on a loop of its own, following a player that tests start songs on
// (through Lyrics().OnSongStarted, as the player's songStarted reaches it, or a real engine).
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/cadenzo_main.h"
#include "base/text.h"
#include "test_support.h"

namespace cz::test {

class AppFixture : public ::testing::Test {
 protected:
  AppFixture() {
    app.Attach(loop, player);
    heard = app.LyricsEvents().Subscribe([this](const LyricsReady& r) {
      ready.push_back(r);
      shown.push_back(Rows());
    });
  }
  ~AppFixture() override { app.Detach(); }

  // The document's timed rows as the display would show them.
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (const LyricsLine* l : app.Document().GetTimedLines()) out.push_back(U8(l->JoinedText()));
    return out;
  }
  // A song starts, as the player tells it; its answer waits in the loop.
  void StartSong(const std::string& path, const std::string& title, int32_t index = 0) {
    app.Lyrics().OnSongStarted(PlayerSong{U16(title), U16(path), 10000, index});
  }
  // Runs the loop until every lookup has answered.
  void Settle() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (app.Lyrics().Looking() && std::chrono::steady_clock::now() < until) loop.RunFor(5);
    ASSERT_FALSE(app.Lyrics().Looking());
  }
  std::vector<LyricsReady::Kind> Kinds() const {
    std::vector<LyricsReady::Kind> out;
    for (const LyricsReady& r : ready) out.push_back(r.kind);
    return out;
  }
  void Forget() {
    ready.clear();
    shown.clear();
  }

  MessageLoop loop;
  CPlayer player;
  CCadenzoMain app;
  TempDir dir;
  std::vector<LyricsReady> ready;
  std::vector<std::vector<std::string>> shown;  // the rows at each event
  Subscription heard;
};

}  // namespace cz::test
