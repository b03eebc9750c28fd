// The LRC reader over byte text in both modes, then the writers over what it built.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lyrics/kz_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool fileMode : {true, false}) {
    cz::CKzData doc;
    // Odd sizes give a 240000 ms song length and even ones -1, so the reader runs with both a
    // known and an unknown length.
    doc.SetSongLength(size % 2 ? 240000 : -1);
    // A refused text is skipped, not treated as a failure.
    if (doc.LoadText(text, fileMode, false, false, 0) != cz::kOk) continue;
    std::u16string out;
    doc.Serialize(out, cz::kFormatLrc, true);
    doc.Serialize(out, cz::kFormatText, true);
    if (doc.GetLineCount() > 0) {
      doc.SetFragmentBegin(doc.GetLineCount() / 2, 0, static_cast<int32_t>(size * 37));
      // The shift is negative, pulling times below zero.
      doc.ShiftFrom(0, -static_cast<int32_t>(size));
      doc.SetPlayPosition(static_cast<int32_t>(size * 101));
      doc.FindCurrentLine(doc.GetTimedLines());
    }
  }
  return 0;
}
