// A chunked body in pieces whose size the first byte chooses; the decoded body is never longer
// than its input nor than the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/http_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = data[0] % 16 + 1;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t first = std::min(piece, bytes.size());
  cz::CMemoryStream stream(bytes.substr(first), piece);
  cz::HttpLimits limits;
  limits.maxBody = 4096;
  std::string body;
  const cz::NetResult r = cz::ReadChunkedBody(stream, std::string_view(bytes).substr(0, first), limits, body);
  if (body.size() > bytes.size() || body.size() > limits.maxBody) std::abort();
  if (!r.Ok() && r.text.empty()) std::abort();
  return 0;
}
