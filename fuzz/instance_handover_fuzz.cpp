// The handover message a later start sends to the running instance: any bytes are refused or read
// as arguments, and what is read encodes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/instance_handover.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  if (cz::DecodeHandover(bytes, args) == cz::HandoverDecode::kDone && cz::EncodeHandover(args) != bytes) abort();
  return 0;
}
