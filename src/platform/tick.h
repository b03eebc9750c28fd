#pragma once
#include <cstdint>

namespace cz {
// Milliseconds on the monotonic clock; wraps like the platform's 32-bit tick count.
uint32_t TickCount();
// The same clock without wrapping.
uint64_t TickCount64();
void SleepMs(uint32_t ms);
}  // namespace cz
