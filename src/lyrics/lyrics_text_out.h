// Small pieces the lyrics writers share.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace cz {

class CKzData;
struct LyricsLine;

// open mm sep ss frac cc close, as "[%02d:%02d.%02d]"; minutes grow past two digits. A time
// below 0 is written as 0.
void AppendClockTime(std::u16string& out, int64_t ms, char16_t open, char16_t sep, char16_t frac, char16_t close);
// The text with line breaks turned into spaces, so that a value stays on its line.
void AppendOneLine(std::u16string& out, std::u16string_view text);
// Zero-padded decimal of at least width digits.
void AppendPadded(std::u16string& out, int64_t value, int width);

// Every line of the document in file order, each ended by CR LF: verbatim lines as they are, empty
// lines empty, lyric lines (without their virtual fragment) through writeLyric; other kinds are left out.
void AppendFileOrderLines(std::u16string& out, const CKzData& doc,
                          const std::function<void(std::u16string&, const LyricsLine&)>& writeLyric);
// Writes text in the document's encoding and the given text form; 37 when it can't be written.
Result SaveLyricsText(std::u16string_view path, std::u16string_view text, int textForm, const CKzData& doc);

}  // namespace cz
