// A server's response head and body, arriving in pieces whose size the first byte chooses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/http_head.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Each read gets 1 to 16 bytes; a first byte of 35 gives 35 % 16 + 1 = 4-byte pieces.
  const size_t piece = data[0] % 16 + 1;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  cz::CMemoryStream stream(bytes, piece);
  cz::CHttpReturnProtocol response;
  cz::HttpLimits limits;
  limits.maxHead = 4096;
  limits.maxBody = 65536;
  response.SetLimits(limits);
  if (!response.ReadHead(stream, true).Ok()) return 0;
  // Once ReadHead succeeds, the head must respect maxHead and the reason phrase must be at most
  // 127 bytes.
  if (response.Head().size() > limits.maxHead || response.reason.size() > 127) std::abort();
  std::string body;
  // Only a body that ReadBody accepts has to stay within maxBody.
  if (response.ReadBody(stream, body).Ok() && body.size() > limits.maxBody) std::abort();
  return 0;
}
