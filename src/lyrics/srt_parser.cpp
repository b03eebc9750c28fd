/*
 * Parses SubRip text into lyric lines with a three-state machine: first an index line of digits,
 * then a timing line "h:m:s,ms --> h:m:s,ms", then text lines until a blank one. Each text line
 * becomes a lyric line with one fragment spanning the block's times. Load reads the file, decodes
 * it by its byte-order mark or the document's code page, and drops NUL characters. It adopts the
 * decoded encoding only when something was parsed.
 */
#include "lyrics/srt_parser.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "runtime/log.h"

namespace cz {
namespace {

// Each number is capped while it is read, so a long run of digits cannot overflow the arithmetic
// in ReadTime.
constexpr int64_t kNumberCap = int64_t{1} << 40;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Spaces, then at least one digit.
bool ReadNumber(std::u16string_view s, size_t& k, int64_t& value) {
  while (k < s.size() && s[k] == u' ') ++k;
  const size_t start = k;
  value = 0;
  while (k < s.size() && IsDigit(s[k])) value = std::min(value * 10 + (s[k++] - u'0'), kNumberCap);
  return k > start;
}

bool ReadSep(std::u16string_view s, size_t& k, char16_t sep) {
  if (k >= s.size() || s[k] != sep) return false;
  ++k;
  return true;
}

// hours:minutes:seconds,milliseconds; the milliseconds count as written.
bool ReadTime(std::u16string_view s, size_t& k, int32_t& ms) {
  int64_t h, m, sec, milli;
  if (!ReadNumber(s, k, h) || !ReadSep(s, k, u':') || !ReadNumber(s, k, m) || !ReadSep(s, k, u':') ||
      !ReadNumber(s, k, sec) || !ReadSep(s, k, u',') || !ReadNumber(s, k, milli))
    return false;
  // For example, 01:02:03,450 gives ((1*60+2)*60+3)*1000+450 = 3723450.
  ms = ClampTime(((h * 60 + m) * 60 + sec) * 1000 + milli);
  return true;
}

bool OnlyTrailing(std::u16string_view s, size_t k) {
  return std::all_of(s.begin() + k, s.end(), [](char16_t c) { return c == u' ' || c == u'\r'; });
}

// An empty or all-space line also passes, since zero digits are allowed.
bool IsIndexLine(std::u16string_view s) {
  size_t k = 0;
  while (k < s.size() && IsDigit(s[k])) ++k;
  return OnlyTrailing(s, k);
}

bool ParseTiming(std::u16string_view s, int32_t& begin, int32_t& end) {
  constexpr std::u16string_view kArrow = u" --> ";
  size_t k = 0;
  if (!ReadTime(s, k, begin)) return false;
  if (s.substr(k, kArrow.size()) != kArrow) return false;
  k += kArrow.size();
  if (!ReadTime(s, k, end)) return false;
  return OnlyTrailing(s, k);
}

}  // namespace

size_t CSrtParser::ParseText(std::u16string_view text) {
  enum class State { Index, Timing, Text } state = State::Index;
  int32_t begin = 0, end = 0;
  std::vector<std::unique_ptr<LyricsLine>> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t lf = text.find(u'\n', pos);
    if (lf == text.npos) lf = text.size();
    std::u16string_view line = text.substr(pos, lf - pos);
    pos = lf + 1;
    switch (state) {
      case State::Index:
        // A line that fails the expected pattern is skipped and the state stays put, so junk
        // between blocks is passed over until a matching line appears.
        if (IsIndexLine(line)) state = State::Timing;
        break;
      case State::Timing:
        if (ParseTiming(line, begin, end)) state = State::Text;
        break;
      case State::Text: {
        // A blank line, or one holding only CR, ends the block. Every other line, with trailing
        // CRs trimmed, becomes its own lyric line sharing the block's begin and end.
        if (line.empty() || line.front() == u'\r') {
          state = State::Index;
          break;
        }
        while (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        auto l = std::make_unique<LyricsLine>();
        l->begin = begin;
        l->end = end;
        l->fragments.push_back({0, begin, end, 0, std::u16string(line)});
        lines.push_back(std::move(l));
        break;
      }
    }
  }
  // The count is taken before the vector is moved into the document.
  const size_t count = lines.size();
  doc_.InsertLinesByTime(std::move(lines));
  return count;
}

Result CSrtParser::Load(bool forceEncoding) {
  std::string bytes;
  const Result r = ReadWholeFile(doc_.GetLyricsPath(), bytes, kMaxTextFileSize);
  if (r != kOk) {
    CZ_LOG_FAILURE(u"Open file: %s FAILED!", doc_.GetLyricsPath());
    return r;
  }
  // A byte-order mark says how the subtitles are stored, whatever encoding the document has.
  const DecodedFileText decoded = DecodeFileText(bytes, doc_.CodePageId());
  textForm_ = decoded.textForm;
  format_ = 4;
  std::u16string_view text = decoded.text;
  std::u16string withoutNuls;
  doc_.NoteDroppedOnRead(DropNuls(text, withoutNuls));
  // Zero lines means the text is not SubRip, and the document's code page is left as it was.
  if (ParseText(text) == 0) return kInvalidFileFormat;
  // The encoding switches when the file had a byte-order mark or decoded in an encoding other than
  // the document's.
  if (decoded.textForm != kTextFormBytes || decoded.encodingId != doc_.CodePageId())
    doc_.SetCodePageId(decoded.encodingId);
  return kOk;
}

}  // namespace cz
