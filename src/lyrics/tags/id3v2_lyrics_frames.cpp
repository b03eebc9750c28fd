/*
 * Reads and writes the bodies of ID3v2 synchronised and unsynchronised lyrics frames. Parsers walk
 * a body with TextReader, which keeps the encoding, the current UTF-16 byte order and a position.
 * It reads terminated texts and big-endian four-byte times. Builders append the same layout with
 * small helpers, writing either bytes or UTF-16 little-endian with a mark. Matches decides whether
 * a frame in the tag is the one a record replaces: the same frame index, or failing that the same
 * language (and content type for SYLT).
 */
#include "lyrics/tags/id3v2_lyrics_frames.h"

#include "lyrics/encoding.h"
#include "tags/id3v2_tag.h"
#include "runtime/log.h"

namespace cz {
namespace {

constexpr size_t kTimeSize = 4;

// Reads the texts of a frame in its encoding. UTF-16 texts may begin with a mark that sets the
// byte order of what follows; without one the last order holds (little-endian at first).
class TextReader {
 public:
  // The body is held as a view, so the data must outlive the reader.
  TextReader(std::string_view data, size_t pos, uint8_t encoding)
      : d_(data), pos_(pos), encoding_(encoding), bigEndian_(encoding == kId3Utf16Be) {}

  bool Wide() const { return encoding_ == kId3Utf16 || encoding_ == kId3Utf16Be; }
  size_t Left() const { return d_.size() - pos_; }
  // An odd trailing byte in UTF-16 never counts as a unit.
  size_t UnitsLeft() const { return Wide() ? Left() / 2 : Left(); }

  // A new text: without a mark of its own, UTF-16 is little-endian.
  void BeginText() {
    bigEndian_ = encoding_ == kId3Utf16Be;
    SkipMarks();
  }
  void SkipMarks() {
    if (!Wide()) return;
    // Several marks in a row are all consumed, and the last one decides the order.
    while (Left() >= 2) {
      const auto a = static_cast<uint8_t>(d_[pos_]), b = static_cast<uint8_t>(d_[pos_ + 1]);
      if (a == 0xFF && b == 0xFE) bigEndian_ = false;
      else if (a == 0xFE && b == 0xFF) bigEndian_ = true;
      else break;
      pos_ += 2;
    }
  }
  // The next unit is a line feed: consumed.
  bool TakeLineFeed() {
    if (Wide()) {
      // Unit reads in the current order, so a line feed after a big-endian mark is found as well.
      if (Left() < 2 || Unit(pos_) != u'\n') return false;
      pos_ += 2;
    } else {
      if (Left() < 1 || d_[pos_] != '\n') return false;
      ++pos_;
    }
    return true;
  }
  // A text up to its terminator (or the end); found tells whether the terminator was there.
  void ReadText(std::string& bytes, std::u16string& wide, bool* found = nullptr, bool begun = false) {
    bool term = false;
    if (Wide()) {
      if (begun) SkipMarks();
      else BeginText();
      std::u16string s;
      while (Left() >= 2) {
        const char16_t u = Unit(pos_);
        pos_ += 2;
        if (u == 0) {
          term = true;
          break;
        }
        s.push_back(u);
      }
      wide = std::move(s);
    } else {
      // Byte and UTF-8 texts end at the next zero byte; without one, the text runs to the end of
      // the data.
      const size_t zero = d_.find('\0', pos_);
      term = zero != std::string_view::npos;
      const size_t end = term ? zero : d_.size();
      std::string_view text = d_.substr(pos_, end - pos_);
      pos_ = term ? end + 1 : end;
      // UTF-8 text lands in wide, so a record with encoding 3 holds UTF-16 text like the UTF-16
      // encodings do.
      if (encoding_ == kId3Utf8) wide = Utf8ToWide(text);
      else bytes.assign(text);
    }
    if (found) *found = term;
  }
  bool ReadTime(uint32_t& t) {
    if (Left() < kTimeSize) return false;
    t = 0;
    // Big-endian: the bytes 00 00 03 E8 give 1000.
    for (size_t i = 0; i < kTimeSize; ++i) t = (t << 8) | static_cast<uint8_t>(d_[pos_ + i]);
    pos_ += kTimeSize;
    return true;
  }

 private:
  char16_t Unit(size_t at) const {
    const auto a = static_cast<uint8_t>(d_[at]), b = static_cast<uint8_t>(d_[at + 1]);
    return static_cast<char16_t>(bigEndian_ ? (a << 8) | b : (b << 8) | a);
  }

  std::string_view d_;
  size_t pos_;
  uint8_t encoding_;
  bool bigEndian_;
};

// Bytes 1 to 3 of both frame bodies, right after the encoding byte.
std::string LanguageOf(std::string_view data) { return std::string(data.substr(1, 3)); }

void AppendLanguage(std::string& out, const std::string& language) {
  // A language of any other length is written as XXX, so the field stays three bytes.
  out += language.size() == 3 ? language : std::string("XXX");
}

// Zero units would end the text early.
template <class S>
S WithoutNul(const S& s) {
  S out;
  for (auto c : s)
    if (c != 0) out.push_back(c);
  return out;
}

void AppendText(std::string& out, bool wide, const std::string& bytes, const std::u16string& text,
                std::u16string_view prefix = {}) {
  if (wide) {
    // Wide texts always get a little-endian mark and a two-byte terminator, with the prefix (line
    // feeds for breaks) placed after the mark. Byte prefixes are narrowed unit by unit.
    out += "\xFF\xFE";
    out += WideToUtf16Le(std::u16string(prefix) + WithoutNul(text));
    out.append(2, '\0');
  } else {
    for (char16_t c : prefix) out.push_back(static_cast<char>(c));
    out += WithoutNul(bytes);
    out.push_back('\0');
  }
}

void AppendTime(std::string& out, uint32_t t) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((t >> shift) & 0xFF));
}

bool FrameContent(const CID3v2Frame& frame, int version, std::string_view& content) {
  return frame.Content(version, content);
}

}  // namespace

bool IsSyltFrameId(std::string_view id) { return id == "SYLT" || id == "SLT"; }
bool IsUsltFrameId(std::string_view id) { return id == "USLT" || id == "ULT"; }

// ---- SYLT -----------------------------------------------------------------------------------

Result CID3v2FrameParserSynLyrics::ParseHeader(std::string_view data, SyltRecord& out) const {
  if (data.size() < 7) return kInvalidId3v2Frame;
  // Encoding values above 3 are read as UTF-16 with a mark.
  out.encoding = static_cast<uint8_t>(data[0]) <= kId3Utf8 ? static_cast<uint8_t>(data[0]) : uint8_t{kId3Utf16};
  out.language = LanguageOf(data);
  // Only format byte 2 reads as milliseconds.
  out.timeInMs = data[4] == 2;
  out.contentType = static_cast<uint8_t>(data[5]);
  TextReader in(data, 6, out.encoding);
  in.ReadText(out.description, out.descriptionW);
  return kOk;
}

Result CID3v2FrameParserSynLyrics::Parse(std::string_view data, SyltRecord& out) const {
  if (const Result r = ParseHeader(data, out); r != kOk) return r;
  // A fresh reader rereads the description to reach the entries, since ParseHeader keeps no
  // position.
  TextReader in(data, 6, out.encoding);
  in.ReadText(out.description, out.descriptionW);
  out.entries.clear();
  out.oneEntryPerLine = true;
  while (true) {
    in.BeginText();
    // Line feeds at the start of a text become break entries and mark the record as not one entry
    // per line. Marks after each feed are skipped, so the next feed or text reads in the right
    // order.
    while (in.TakeLineFeed()) {
      out.entries.push_back({0, true, {}, {}});
      out.oneEntryPerLine = false;
      in.SkipMarks();
    }
    // Less than a one-unit text, its terminator and a time stamp is not an entry.
    const size_t least = in.Wide() ? 3 : 5;
    if (in.UnitsLeft() < least) {
      if (in.UnitsLeft() != 0) CZ_LOG_FAILURE(u"Can't recognize all lyrics data, len: %d", int(in.UnitsLeft()));
      break;
    }
    SyltEntry e;
    bool terminated = false;
    in.ReadText(e.bytes, e.text, &terminated, true);
    // A missing terminator or time stops parsing; the entries read so far are kept and the result
    // is still kOk.
    if (!terminated || !in.ReadTime(e.time)) {
      CZ_LOG_FAILURE(u"Can't recognize all lyrics data, len: %d", int(in.UnitsLeft()));
      break;
    }
    out.entries.push_back(std::move(e));
  }
  return kOk;
}

std::string CID3v2FrameParserSynLyrics::Build(const SyltRecord& r) const {
  const bool wide = r.IsUtf16();
  std::string out;
  out.push_back(wide ? kId3Utf16 : kId3Bytes);
  AppendLanguage(out, r.language);
  // Parse reads 2 back as milliseconds and anything else as not.
  out.push_back(r.timeInMs ? 2 : 1);
  out.push_back(static_cast<char>(r.contentType));
  AppendText(out, wide, r.description, r.descriptionW);
  // A line break travels as a line feed at the start of the next text, after its mark: the form
  // other taggers read. Breaks after the last text have nothing to lead and are left out.
  std::u16string breaks;
  for (const auto& e : r.entries) {
    if (e.isLineBreak) {
      breaks.push_back(u'\n');
      continue;
    }
    // For example, entries A, break, break, B are written as A, then B preceded by two line feeds.
    AppendText(out, wide, e.bytes, e.text, breaks);
    AppendTime(out, e.time);
    breaks.clear();
  }
  return out;
}

bool CID3v2FrameParserSynLyrics::Matches(const CID3v2Frame& frame, int version, const SyltRecord& r) const {
  if (!IsSyltFrameId(frame.header.id)) return false;
  // A stored frame index decides first. Otherwise the frame header is parsed and compared by
  // language and content type, and a frame that cannot be read never matches.
  if (r.frameIndex >= 0 && frame.header.index == r.frameIndex) return true;
  std::string_view content;
  SyltRecord head;
  if (!FrameContent(frame, version, content) || ParseHeader(content, head) != kOk) return false;
  return head.language == r.language && head.contentType == r.contentType;
}

// ---- USLT -----------------------------------------------------------------------------------

Result CID3v2FrameParserUnsynLyrics::ParseHeader(std::string_view data, UsltRecord& out) const {
  if (data.size() < 5) return kInvalidId3v2Frame;
  out.encoding = static_cast<uint8_t>(data[0]) <= kId3Utf8 ? static_cast<uint8_t>(data[0]) : uint8_t{kId3Utf16};
  out.language = LanguageOf(data);
  TextReader in(data, 4, out.encoding);
  in.ReadText(out.description, out.descriptionW);
  return kOk;
}

Result CID3v2FrameParserUnsynLyrics::Parse(std::string_view data, UsltRecord& out) const {
  if (const Result r = ParseHeader(data, out); r != kOk) return r;
  TextReader in(data, 4, out.encoding);
  in.ReadText(out.description, out.descriptionW);
  in.ReadText(out.text, out.textW);
  return kOk;
}

std::string CID3v2FrameParserUnsynLyrics::Build(const UsltRecord& r) const {
  const bool wide = r.IsUtf16();
  std::string out;
  out.push_back(wide ? kId3Utf16 : kId3Bytes);
  AppendLanguage(out, r.language);
  AppendText(out, wide, r.description, r.descriptionW);
  AppendText(out, wide, r.text, r.textW);
  return out;
}

bool CID3v2FrameParserUnsynLyrics::Matches(const CID3v2Frame& frame, int version, const UsltRecord& r) const {
  if (!IsUsltFrameId(frame.header.id)) return false;
  if (r.frameIndex >= 0 && frame.header.index == r.frameIndex) return true;
  std::string_view content;
  // USLT compares only the language; content under four bytes never matches.
  if (!FrameContent(frame, version, content) || content.size() < 4) return false;
  return LanguageOf(content) == r.language;
}

}  // namespace cz
