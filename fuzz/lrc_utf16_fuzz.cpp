// The LRC reader over UTF-16 text (the text editor's and the ID3v2 frames' form), then the writer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lyrics/kz_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool fileMode : {true, false}) {
    cz::CKzData doc;
    doc.SetSongLength(180000);
    if (doc.LoadText(text, fileMode, true, false, 0) != cz::kOk) continue;
    std::u16string out;
    doc.Serialize(out, cz::kFormatLrc, true);
  }
  return 0;
}
