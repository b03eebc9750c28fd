// Two instances in one process: the first listens on Qt's loop, a later start on its own thread
// hands its arguments over, as a second process would.
#include "ui/instance_server.h"

#include <gtest/gtest.h>

#include <QLocalSocket>
#include <chrono>
#include <future>

#include "test_support.h"
#include "ui_test_loop.h"

namespace cz {
namespace {

using Args = std::vector<std::string>;

// A later start on its own thread, like a second process.
std::future<HandoverResult> LaterStart(const std::string& folder, Args args, int waitMs) {
  return std::async(std::launch::async, [folder, args = std::move(args), waitMs] {
    InstanceClaim claim;
    return HandOverOrClaim(folder, args, waitMs, claim);
  });
}

HandoverResult Await(std::future<HandoverResult>& later) {
  EXPECT_TRUE(test::SpinUntil([&] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  return later.get();
}

class InstanceServerTest : public ::testing::Test {
 protected:
  QCoreApplication& app = test::CoreApp();  // before the server
  test::TempDir dir;
  std::vector<Args> received;
  InstanceServer server{[this](Args a) { received.push_back(std::move(a)); }};
};

TEST_F(InstanceServerTest, LaterStartsHandTheirArgumentsToTheFirst) {
  InstanceClaim claim;
  ASSERT_EQ(HandOverOrClaim(dir.path(), {}, 0, claim), HandoverResult::kFirst);
  ASSERT_TRUE(server.Listen(dir.path(), std::move(claim)));
  const Args sets[] = {{"-play", "/m/a song.mp3"}, {}, {"/m/歌.flac", std::string(200000, 'x')}};
  for (const Args& args : sets) {
    auto later = LaterStart(dir.path(), args, 5000);
    EXPECT_EQ(Await(later), HandoverResult::kHandedOver);
  }
  EXPECT_EQ(received, std::vector<Args>(std::begin(sets), std::end(sets)));
}

TEST_F(InstanceServerTest, AStartDuringTheFirstsStartUpWaitsForIt) {
  InstanceClaim claim;
  ASSERT_EQ(HandOverOrClaim(dir.path(), {}, 0, claim), HandoverResult::kFirst);
  auto later = LaterStart(dir.path(), {"/m/b.mp3"}, 10000);
  // The first is still starting: it listens only a while later.
  const auto listenAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  test::SpinUntil([&] { return std::chrono::steady_clock::now() > listenAt; });
  EXPECT_EQ(later.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  ASSERT_TRUE(server.Listen(dir.path(), std::move(claim)));
  EXPECT_EQ(Await(later), HandoverResult::kHandedOver);
  EXPECT_EQ(received, std::vector<Args>{{"/m/b.mp3"}});
}

TEST_F(InstanceServerTest, AMalformedMessageIsDroppedAndTheServerGoesOn) {
  InstanceClaim claim;
  ASSERT_EQ(HandOverOrClaim(dir.path(), {}, 0, claim), HandoverResult::kFirst);
  ASSERT_TRUE(server.Listen(dir.path(), std::move(claim)));
  QLocalSocket bad;
  bad.connectToServer(QString::fromStdString(InstanceSocketPath(dir.path())));
  ASSERT_TRUE(test::SpinUntil([&] { return bad.state() == QLocalSocket::ConnectedState; }));
  bad.write("GET / HTTP/1.0\r\n\r\n");
  EXPECT_TRUE(test::SpinUntil([&] { return bad.state() == QLocalSocket::UnconnectedState; }));
  EXPECT_TRUE(received.empty());
  auto later = LaterStart(dir.path(), {"/m/c.mp3"}, 5000);
  EXPECT_EQ(Await(later), HandoverResult::kHandedOver);
  EXPECT_EQ(received, std::vector<Args>{{"/m/c.mp3"}});
}

TEST_F(InstanceServerTest, TheSocketOfAKilledInstanceIsTakenOver) {
  {
    // A killed instance: its socket file stays, its lock goes with the process (the claim here).
    InstanceClaim claim;
    ASSERT_EQ(HandOverOrClaim(dir.path(), {}, 0, claim), HandoverResult::kFirst);
    test::LeaveDeadSocket(InstanceSocketPath(dir.path()));
  }
  InstanceClaim claim;
  ASSERT_EQ(HandOverOrClaim(dir.path(), {}, 2000, claim), HandoverResult::kFirst);
  ASSERT_TRUE(server.Listen(dir.path(), std::move(claim)));
  auto later = LaterStart(dir.path(), {"/m/d.mp3"}, 5000);
  EXPECT_EQ(Await(later), HandoverResult::kHandedOver);
  EXPECT_EQ(received, std::vector<Args>{{"/m/d.mp3"}});
}

}  // namespace
}  // namespace cz
