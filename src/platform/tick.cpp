/*
 * Gives millisecond readings of the steady clock, as a full 64-bit count and a truncated 32-bit
 * one, plus a blocking sleep.
 */
#include "platform/tick.h"

#include <chrono>
#include <thread>

namespace cz {

uint64_t TickCount64() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t TickCount() { return static_cast<uint32_t>(TickCount64()); }

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace cz
