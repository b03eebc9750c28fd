/*
 * Turns lyrics text into the document's lines. Load reads a file and hands its bytes to ParseText.
 * ParseText picks UTF-16, UTF-8 or a code page, drops NUL units, and runs a CLrcParserObj builder
 * over either bytes or UTF-16 units. If no timed line results, the builder runs again and places
 * every untimed line. What follows depends on the format: text-format input loses its header lines
 * and is spread evenly over the song, file LRC gets its missing ends filled by NormaliseTimes, and
 * pasted LRC has its placed lines retimed by the document. Word-timed lines then get a short end
 * for their last word.
 */
#include "lyrics/lrc_parser.h"

#include <algorithm>
#include <unordered_set>

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "lyrics/lrc_parser_obj.h"
#include "lyrics/lyrics_tag_reader.h"
#include "platform/codepage.h"
#include "base/text.h"

namespace cz {
namespace {

// Milliseconds; SpreadEvenly uses this when the document reports a negative song length.
constexpr int32_t kDefaultSongLength = 300000;
// Given to a last line whose end comes before its begin.
constexpr int32_t kLastLineLength = 10000;
// Length of a derived last word, unless that would reach the next line.
constexpr int32_t kLastWordLength = 500;

// Double-byte code pages can have "[" or "]" as a second byte, so their text is decoded whole
// before it is cut into tags.
bool IsDoubleByte(int encodingId) {
  const int cp = EffectiveCodePage(encodingId);
  return cp == 932 || cp == 936 || cp == 949 || cp == 950;
}

// Trims only U+0020 at both ends, so tabs stay, and all-space input gives an empty string; u"  Bob
// " gives u"Bob".
std::u16string TrimSpaces(std::u16string_view s) {
  const size_t b = s.find_first_not_of(u' ');
  if (b == std::u16string_view::npos) return {};
  return std::u16string(s.substr(b, s.find_last_not_of(u' ') - b + 1));
}

}  // namespace

// The bytes go through as file text that is not declared UTF-16; a failed read returns its Result
// unchanged, before the document is touched.
Result CLrcParser::Load(bool forceEncoding) {
  std::string bytes;
  const Result r = ReadWholeFile(doc_.GetLyricsPath(), bytes, kMaxTextFileSize);
  if (r != kOk) return r;
  return ParseText(forceEncoding, bytes, true, false);
}

Result CLrcParser::ParseText(bool forced, std::string_view text, bool fileMode, bool isUtf16, LegacyPages pages) {
  // With forced set, no header is read below, so this is the caller's own encoding id; it is kept
  // for the checks below and passed to TakePlainTextHeaders.
  const int forcedId = doc_.CodePageId();
  if (!forced) {
    CLyricsTagReader tags;
    tags.ReadEncoding(text, isUtf16);
    if (!tags.encodingName.empty()) doc_.SetEncodingName(tags.encodingName);
  }
  const int bom = DetectBom(text);
  // UTF-16 is chosen by a UTF-16 mark only when not forced, by the caller's flag, or by forcing
  // the "unicode" encoding; a forced UTF-8 file with a UTF-16 mark is read as bytes.
  const bool wide = (IsUtf16Bom(bom) && !forced) || isUtf16 || (forced && forcedId == kEncodingUnicode);

  // NUL bytes (a damaged download, a file cut and pasted) end nothing: they are dropped.
  size_t nuls = 0;
  std::u16string units, unitsWithoutNuls;
  std::string bytesWithoutNuls;
  std::string_view bytes;
  bool useWideBuilder = wide;
  if (wide) {
    textForm_ = kTextFormUtf16;
    // The two mark bytes are skipped, but the mark kind still sets the byte order.
    units = Utf16ToWideAs(text.substr(IsUtf16Bom(bom) ? 2 : 0), bom);
    std::u16string_view view = units;
    // units takes the copy without NULs only when some were found.
    if ((nuls = DropNuls(view, unitsWithoutNuls)) != 0) units.swap(unitsWithoutNuls);
  } else {
    bytes = text;
    textForm_ = kTextFormBytes;
    // A UTF-8 mark counts only when not forced, and forcing UTF-8 on unmarked text also gives
    // UTF-8; the three mark bytes are dropped only if they are present.
    if ((bom == kBomUtf8 && !forced) || (forced && forcedId == kEncodingUtf8)) {
      doc_.SetEncodingName(u"utf-8");
      textForm_ = kTextFormUtf8;
      if (bom == kBomUtf8) bytes.remove_prefix(3);
    }
    nuls = DropNuls(bytes, bytesWithoutNuls);
    // Only unmarked, unforced text still at the system default gets its code page guessed from the
    // bytes.
    if (!forced && bom == kBomNone && doc_.CodePageId() == kEncodingSystemDefault)
      doc_.SetCodePageId(ResolveUndeclaredEncoding(bytes, kEncodingSystemDefault, pages));
    if (IsDoubleByte(doc_.CodePageId())) {
      units = BytesToWide(bytes, doc_.CodePageId());
      useWideBuilder = true;
    }
  }

  // Each call makes a fresh builder over the same text, so a second run starts with empty tokens
  // and pending lines; it returns that builder's format.
  const auto build = [&](bool placeUntimed) {
    if (useWideBuilder) {
      CLrcParserObj<char16_t> builder(doc_, doc_.CodePageId());
      builder.Build(units, placeUntimed);
      return builder.Format();
    }
    CLrcParserObj<char> builder(doc_, doc_.CodePageId());
    builder.Build(bytes, placeUntimed);
    return builder.Format();
  };
  doc_.NoteDroppedOnRead(nuls);
  // File text keeps lines without a time tag as verbatim lines; pasted text places them at the
  // last time read.
  format_ = build(!fileMode);
  // No timed line came out, so everything read is discarded and the text is built again with
  // untimed lines placed as lyric lines.
  if (doc_.timed_.empty()) {
    doc_.ClearLines();
    format_ = build(true);
  }

  // Header lines are taken out first, so only lyric lines get the evenly spread times.
  if (format_ == kFormatText) {
    TakePlainTextHeaders(forced, forcedId);
    SpreadEvenly();
    return kOk;
  }
  if (fileMode) {
    NormaliseTimes();
  } else {
    // Only placed untimed lines carry a derived first begin; their times are reset so that
    // FillUnknownTimes computes them again.
    for (LyricsLine* l : doc_.timed_) {
      if (l->fragments.empty() || !(l->fragments.front().flags & kFragmentBeginDerived)) continue;
      l->begin = l->end = kUnknownTime;
      l->fragments.front().begin = l->fragments.front().end = kUnknownTime;
    }
    doc_.FillUnknownTimes();
  }
  // 2 is the value the builder sets when it reads a word tag.
  if (doc_.WordTimed() == 2) EndWordTimedLines();
  return kOk;
}

// Removes single-fragment lines that start with a known header in any case and applies the trimmed
// value; "title:  Song " sets the title to "Song", and the line leaves both timed_ and fileOrder_.
// For each line the first header that matches wins. A forced encoding id is applied afterwards, so
// an "encoding: " line cannot undo it.
void CLrcParser::TakePlainTextHeaders(bool forced, int forcedId) {
  struct Header {
    std::u16string_view name;
    void (*take)(CKzData&, std::u16string_view);
  };
  static const Header kHeaders[] = {
      {u"encoding: ", [](CKzData& d, std::u16string_view v) { d.SetEncodingName(v); }},
      {u"Title: ", [](CKzData& d, std::u16string_view v) { d.SetTitle(v); }},
      {u"Artist: ", [](CKzData& d, std::u16string_view v) { d.SetArtist(v); }},
      {u"Album: ", [](CKzData& d, std::u16string_view v) { d.SetAlbum(v); }},
  };
  // Lines are erased only after the loop, because erasing while iterating timed_ would invalidate
  // the loop; the set keeps each lookup constant time.
  std::unordered_set<const LyricsLine*> taken;
  for (LyricsLine* l : doc_.timed_) {
    if (l->fragments.size() != 1) continue;
    const std::u16string& text = l->fragments.front().text;
    for (const auto& h : kHeaders) {
      if (!StartsWithNoCase(text, h.name)) continue;
      h.take(doc_, TrimSpaces(std::u16string_view(text).substr(h.name.size())));
      taken.insert(l);
      break;
    }
  }
  if (!taken.empty()) {
    std::erase_if(doc_.timed_, [&](const LyricsLine* l) { return taken.count(l) != 0; });
    std::erase_if(doc_.fileOrder_, [&](const auto& l) { return taken.count(l.get()) != 0; });
  }
  if (forced) doc_.SetEncodingId(forcedId);
}

// With an unknown length, 300000 is used: margin = min(300000/15, 15) = 15, and for 3 lines step =
// (300000 − 30) / 2 = 149985. The begins are then 15, 150000 and 299985, and each line lasts one
// step. A single line gets step 0 and starts and ends at the margin.
void CLrcParser::SpreadEvenly() {
  const int64_t n = static_cast<int64_t>(doc_.timed_.size());
  if (n == 0) return;
  const int64_t length = doc_.SongLength() < 0 ? kDefaultSongLength : doc_.SongLength();
  const int64_t margin = std::min<int64_t>(length / 15, 15);
  const int64_t step = n > 1 ? (length - 2 * margin) / (n - 1) : 0;
  for (int64_t k = 0; k < n; ++k) {
    LyricsLine& l = *doc_.timed_[k];
    l.begin = ClampTime(margin + k * step);
    l.end = ClampTime(int64_t{l.begin} + step);
    if (!l.fragments.empty()) {
      l.fragments.front().begin = l.begin;
      l.fragments.front().end = l.end;
    }
  }
}

void CLrcParser::NormaliseTimes() {
  auto& lines = doc_.timed_;
  for (LyricsLine* l : lines)
    for (auto& f : l->fragments)
      if (f.begin < l->begin) f.begin = l->begin;
  for (size_t i = 0; i < lines.size(); ++i) {
    LyricsLine& l = *lines[i];
    if (l.end < l.begin)
      l.end = i + 1 < lines.size() ? lines[i + 1]->begin : ClampTime(int64_t{l.begin} + kLastLineLength);
    for (size_t k = 0; k < l.fragments.size(); ++k) {
      LyricsFragment& f = l.fragments[k];
      const int32_t next = k + 1 < l.fragments.size() ? l.fragments[k + 1].begin : l.end;
      if (f.end < f.begin || next < f.end) f.end = next;
    }
  }
}

// A last fragment with a derived end gets begin + 500 ms only when that stays strictly before the
// next line's begin. With the last word at 12000 and the next line at 12300, 12500 is too late, so
// the end from NormaliseTimes stays. The last line always gets the 500 ms, and lines with one
// fragment are skipped.
void CLrcParser::EndWordTimedLines() {
  auto& lines = doc_.timed_;
  for (size_t i = 0; i < lines.size(); ++i) {
    LyricsLine& l = *lines[i];
    if (l.fragments.size() < 2) continue;
    LyricsFragment& last = l.fragments.back();
    if (!(last.flags & kFragmentEndDerived)) continue;
    const int64_t end = int64_t{last.begin} + kLastWordLength;
    if (i + 1 >= lines.size() || end < lines[i + 1]->begin) last.end = ClampTime(end);
  }
}

}  // namespace cz
