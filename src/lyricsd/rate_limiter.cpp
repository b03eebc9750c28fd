#include "lyricsd/rate_limiter.h"

#include <algorithm>

namespace cz {

// A burst below 1 is raised to 1, so a new address can always make at least one search; the table
// always holds at least one address.
RateLimiter::RateLimiter(double perSecond, double burst, size_t maxAddresses)
    : perSecond_(perSecond), burst_(std::max(1.0, burst)), maxAddresses_(std::max<size_t>(1, maxAddresses)) {}

// Keeps one token bucket per address, with recent_ ordered by last use so that the least recently
// seen address is evicted when the table is full. For example, at 10 per second with a burst of
// 30, a bucket holding 2 tokens and idle for 0.5 s refills to 7 and is allowed, leaving 6.
bool RateLimiter::Allow(const std::string& address, Clock::time_point now) {
  if (perSecond_ <= 0) return true;
  std::lock_guard lock(m_);
  auto it = buckets_.find(address);
  if (it == buckets_.end()) {
    if (buckets_.size() >= maxAddresses_) {
      buckets_.erase(recent_.back());
      recent_.pop_back();
    }
    recent_.push_front(address);
    it = buckets_.emplace(address, Bucket{burst_, now, recent_.begin()}).first;
  } else {
    recent_.splice(recent_.begin(), recent_, it->second.order);
    const double seconds = std::chrono::duration<double>(now - it->second.at).count();
    // A clock reading earlier than the bucket's last one adds nothing, and refills never exceed
    // the burst.
    it->second.tokens = std::min(burst_, it->second.tokens + std::max(0.0, seconds) * perSecond_);
    it->second.at = now;
  }
  if (it->second.tokens < 1) return false;
  it->second.tokens -= 1;
  return true;
}

}  // namespace cz
