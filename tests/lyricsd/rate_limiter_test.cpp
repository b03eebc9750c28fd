#include <gtest/gtest.h>

#include "lyricsd/rate_limiter.h"

namespace cz {
namespace {

using namespace std::chrono_literals;

TEST(RateLimiter, ABurstThenTheSteadyRatePerAddress) {
  RateLimiter limiter(2, 3);
  const auto t0 = RateLimiter::Clock::time_point{} + 100s;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("10.0.0.1", t0)) << i;
  EXPECT_FALSE(limiter.Allow("10.0.0.1", t0));
  EXPECT_TRUE(limiter.Allow("10.0.0.2", t0));  // another address has its own bucket
  EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + 400ms));
  EXPECT_TRUE(limiter.Allow("10.0.0.1", t0 + 500ms));  // one more at 2 per second
  EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + 500ms));
  // A long pause refills no more than the burst.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("10.0.0.1", t0 + 1h)) << i;
  EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + 1h));
}

TEST(RateLimiter, ZeroRateIsNoLimitAndTheTableStaysBounded) {
  RateLimiter off(0, 1);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(off.Allow("a"));
  RateLimiter small(1, 1, 2);
  const auto t = RateLimiter::Clock::time_point{} + 10s;
  EXPECT_TRUE(small.Allow("a", t));
  EXPECT_FALSE(small.Allow("a", t));
  EXPECT_TRUE(small.Allow("b", t));
  EXPECT_TRUE(small.Allow("c", t));  // "a" gives way: it starts afresh
  EXPECT_TRUE(small.Allow("a", t));
}

}  // namespace
}  // namespace cz
