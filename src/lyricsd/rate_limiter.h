// Searches allowed per client address: a token bucket each, refilled at a steady rate; the table
// of addresses is bounded (the least recently seen give way).
#pragma once
#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace cz {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // perSecond 0 turns the limit off.
  RateLimiter(double perSecond, double burst, size_t maxAddresses = 10000);
  bool Allow(const std::string& address, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point at;
    std::list<std::string>::iterator order;
  };
  double perSecond_, burst_;
  size_t maxAddresses_;
  std::mutex m_;
  std::unordered_map<std::string, Bucket> buckets_;
  std::list<std::string> recent_;  // most recently seen first
};

}  // namespace cz
