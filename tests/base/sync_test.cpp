/*
 * Checks the recursive Mutex and the Event. The Mutex becomes free to another thread only after as
 * many Unlock calls as Lock calls, and it can be taken once its holding thread ends without
 * unlocking. For Event, the expectations show that the first constructor argument picks manual
 * reset and the second starts the event set.
 */
#include "base/sync.h"

#include <gtest/gtest.h>

#include <thread>

namespace cz {
namespace {

TEST(Mutex, IsRecursiveAndFreeAfterAsManyUnlocks) {
  Mutex m;
  ASSERT_TRUE(m.Lock());
  ASSERT_TRUE(m.Lock(0));
  m.Unlock();
  std::thread other([&] { EXPECT_FALSE(m.Lock(20)); });
  other.join();
  m.Unlock();
  std::thread again([&] {
    EXPECT_TRUE(m.Lock(1000));
    m.Unlock();
  });
  again.join();
}

TEST(Mutex, AbandonedByAnEndedThreadIsObtained) {
  Mutex m;
  std::thread holder([&] { ASSERT_TRUE(m.Lock()); });
  holder.join();
  EXPECT_TRUE(m.Lock(1000));
  m.Unlock();
}

TEST(Event, AutoResetWakesOneWaitManualStaysSet) {
  Event autoReset(false, true);
  EXPECT_TRUE(autoReset.Wait(0));
  EXPECT_FALSE(autoReset.Wait(10));
  Event manual(true, false);
  EXPECT_FALSE(manual.Wait(10));
  manual.Set();
  EXPECT_TRUE(manual.Wait(0));
  EXPECT_TRUE(manual.Wait(0));
  manual.Reset();
  EXPECT_FALSE(manual.Wait(0));
}

}  // namespace
}  // namespace cz
