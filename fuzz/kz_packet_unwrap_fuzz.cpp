// A packet from the lyrics server: whatever it holds, unwrapping never reads outside it and a
// success leaves at most what came in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lyricsserver/kz_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static cz::CKzAccountTable* table = [] {
    auto* t = new cz::CKzAccountTable;
    t->SetKey(4, "CzLyrics04");
    return t;
  }();
  cz::CKzPacketWrapper wrapper(*table);
  std::string packet(reinterpret_cast<const char*>(data), size);
  if (wrapper.Unwrapp(packet) == cz::kOk && packet.size() > size) std::abort();
  // What was unwrapped wraps and unwraps back to itself.
  if (!packet.empty() && packet[0] != '<') {
    std::string again = packet;
    if (wrapper.Wrapp(again) != cz::kOk || wrapper.Unwrapp(again) != cz::kOk || again != packet) std::abort();
  }
  return 0;
}
