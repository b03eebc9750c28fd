// Bounds on what a peer may send; everything read from the network is checked against them.
#pragma once
#include <cstddef>

namespace cz {

struct HttpLimits {
  size_t maxHead = 64 * 1024;        // a longer head fails with 1001
  size_t maxBody = 4 * 1024 * 1024;  // protocol answers; a download sets its own
  size_t maxChunkDigits = 8;         // hexadecimal digits of one chunk size
};

}  // namespace cz
