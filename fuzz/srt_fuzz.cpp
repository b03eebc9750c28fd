// The SRT reader over decoded subtitle text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "lyrics/srt_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  cz::CKzData doc;
  cz::CSrtParser parser(doc);
  // The bytes are first decoded into text, so the parser sees the result of DecodeFileText's own
  // choice of encoding.
  parser.ParseText(cz::DecodeFileText(bytes).text);
  // Times the parser left unknown are filled in before the LRC writer runs.
  doc.FillUnknownTimes();
  std::u16string out;
  doc.Serialize(out, cz::kFormatLrc, true);
  return 0;
}
