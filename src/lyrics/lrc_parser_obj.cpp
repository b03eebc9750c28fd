/*
 * Builds the document's lines from LRC text, with one template over bytes or UTF-16 units. Build
 * splits the text at CR, LF or CR LF and hands each line to BuildLine. BuildLine has TokeniseLine
 * cut the line into bracket tags and text and classifies each tag. Runs of time tags plus their
 * text become timed lines, other text becomes untimed lines, and named tags set document fields.
 * Lines collect in pending_ and reach the document in one call at the end of Build, while
 * lastTime_ carries the last time read over to the untimed lines after it.
 */
#include "lyrics/lrc_parser_obj.h"

#include <algorithm>

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "base/text.h"

namespace cz {
namespace {

// kTagText marks a bracket token that is neither a named tag nor a valid time; it stays in the
// lyric text.
enum TagCode {
  kTagVersion = 0,
  kTagArtist = 1,
  kTagTitle = 2,
  kTagAlbum = 3,
  kTagAuthor = 4,
  kTagOffset = 5,
  kTagEncoding = 6,
  kTagText = 9,
  kTagTime = 10
};

struct NamedTag {
  std::u16string_view name;
  TagCode code;
};
// The names are lowercase because StartsWithName folds only the text side; each is matched as a
// prefix after leading blanks.
constexpr NamedTag kNamedTags[] = {{u"version:", kTagVersion}, {u"ar:", kTagArtist},         {u"ti:", kTagTitle},
                                   {u"al:", kTagAlbum},        {u"encoding:", kTagEncoding}, {u"by:", kTagAuthor},
                                   {u"offset:", kTagOffset}};

// Numbers in tags stop growing here instead of overflowing.
constexpr int64_t kNumberCap = int64_t{1} << 40;

template <class Ch>
bool IsDigit(Ch c) {
  return c >= '0' && c <= '9';
}
template <class Ch>
bool IsBlank(Ch c) {
  return c == ' ' || c == '\t';
}

template <class Ch>
bool StartsWithName(std::basic_string_view<Ch> s, std::u16string_view name) {
  if (s.size() < name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    Ch c = s[i];
    // Only ASCII capitals are folded; every other unit is compared as it stands, widened to
    // char16_t.
    if (c >= 'A' && c <= 'Z') c = static_cast<Ch>(c + 32);
    if (static_cast<char16_t>(c) != name[i]) return false;
  }
  return true;
}

// Optional sign and at least one digit; the digits are counted for fractions.
template <class Ch>
bool ReadNumber(std::basic_string_view<Ch> s, size_t& k, int64_t& value, int& digits) {
  bool negative = false;
  // A lone "-" with no digits after it fails, since digits stays 0.
  if (k < s.size() && s[k] == '-') negative = true, ++k;
  value = 0;
  digits = 0;
  while (k < s.size() && IsDigit(s[k])) {
    // Growth stops at 2^40, so a long digit run cannot overflow value * 10.
    value = std::min(value * 10 + (s[k] - '0'), kNumberCap);
    ++digits, ++k;
  }
  if (negative) value = -value;
  return digits > 0;
}

template <class Ch>
void SkipBlanks(std::basic_string_view<Ch> s, size_t& k) {
  while (k < s.size() && IsBlank(s[k])) ++k;
}

// "<mm:ss.cc>" with exactly two digits each: its time, else -1.
template <class Ch>
int32_t WordTagAt(std::basic_string_view<Ch> s, size_t i) {
  // Exactly 10 units at fixed places; "<01:02.50>" gives 1·60000 + 2·1000 + 50·10 = 62500.
  if (i + 10 > s.size() || s[i] != '<' || s[i + 3] != ':' || s[i + 6] != '.' || s[i + 9] != '>') return -1;
  for (size_t d : {1, 2, 4, 5, 7, 8})
    if (!IsDigit(s[i + d])) return -1;
  const auto two = [&](size_t d) { return (s[i + d] - '0') * 10 + (s[i + d + 1] - '0'); };
  return two(1) * 60000 + two(4) * 1000 + two(7) * 10;
}

}  // namespace

// Accepts minutes, then ":" or ".", then seconds, then optionally ":" or "." and a fraction, with
// blanks allowed around every part and nothing after. Seconds above 59 are taken as they are, so
// "0:75" gives 75000.
template <class Ch>
int64_t ParseLrcTimeTag(std::basic_string_view<Ch> s) {
  size_t k = 0;
  int64_t minutes = 0, seconds = 0, fraction = 0;
  int digits = 0;
  SkipBlanks(s, k);
  if (!ReadNumber(s, k, minutes, digits)) return -1;
  SkipBlanks(s, k);
  if (k >= s.size() || (s[k] != ':' && s[k] != '.')) return -1;
  ++k;
  SkipBlanks(s, k);
  if (!ReadNumber(s, k, seconds, digits)) return -1;
  SkipBlanks(s, k);
  if (k < s.size() && (s[k] == ':' || s[k] == '.')) {
    ++k;
    SkipBlanks(s, k);
    if (!ReadNumber(s, k, fraction, digits)) return -1;
    SkipBlanks(s, k);
    // Each ReadNumber overwrites digits, so it now counts the fraction's digits. One digit means
    // tenths ("1:02.5" gives 62500) and two mean hundredths; three digits give milliseconds, and
    // longer fractions are added as they are.
    if (digits == 1) fraction *= 100;
    else if (digits == 2) fraction *= 10;
  }
  if (k != s.size()) return -1;
  // A time before the song's start means its start; -1 stays reserved for "not known".
  const int64_t t = minutes * 60000 + seconds * 1000 + fraction;
  return std::clamp<int64_t>(t, 0, INT32_MAX);
}

// Instantiated for both builder text types.
template int64_t ParseLrcTimeTag<char>(std::basic_string_view<char>);
template int64_t ParseLrcTimeTag<char16_t>(std::basic_string_view<char16_t>);

template <class Ch>
std::u16string CLrcParserObj<Ch>::Decode(std::basic_string_view<Ch> piece) const {
  // UTF-16 pieces are copied as they are; byte pieces are decoded as UTF-8 or with the code page
  // given at construction.
  if constexpr (std::is_same_v<Ch, char16_t>) {
    return std::u16string(piece);
  } else {
    if (encodingId_ == kEncodingUtf8) return Utf8ToUtf16(piece);
    return BytesToWide(piece, encodingId_);
  }
}

template <class Ch>
void CLrcParserObj<Ch>::Build(std::basic_string_view<Ch> text, bool placeUntimed) {
  // CR LF counts as one break and a lone CR or LF as another, so "a\r\n\r\nb" gives a, an empty
  // line and b, while "a\n\rb" also puts an empty line between a and b.
  placeUntimed_ = placeUntimed;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = pos;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    const auto line = text.substr(pos, end - pos);
    if (line.empty() && end < text.size()) {
      auto empty = std::make_unique<LyricsLine>();
      empty->kind = kLineEmpty;
      pending_.push_back(std::move(empty));
    } else {
      BuildLine(line);
    }
    if (end < text.size()) end += (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
    pos = end;
  }
  // Lines reach the document together, only after the whole text is read.
  doc_.InsertLinesByTime(std::move(pending_));
  // A moved-from vector is only valid but unspecified, so it is emptied for a later Build.
  pending_.clear();
}

// A "[" opens a tag when a ":" follows before any bracket or the line's end, and the tag runs to
// the "]" matching that "[". Matching is done once per line so that long lines stay linear.
template <class Ch>
void CLrcParserObj<Ch>::TokeniseLine(std::basic_string_view<Ch> line) {
  tokens_.clear();
  // Indexed by position in the line; only positions holding "[" ever get a value.
  closeOf_.assign(line.size(), -1);
  openStack_.clear();
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '[') {
      // Brackets pair like nested parentheses, innermost first; a "]" with nothing open stays
      // unmatched.
      openStack_.push_back(i);
    } else if (line[i] == ']' && !openStack_.empty()) {
      closeOf_[openStack_.back()] = static_cast<int32_t>(i);
      openStack_.pop_back();
    }
  }
  // "[ti:x]" is a tag, and its end is one past its "]". "[chorus]" has no ":", and in "[a[b:c]]"
  // the outer "[" meets another "[" first, so neither outer bracket opens a tag while the inner
  // "[b:c]" does. A real tag ends at least two units past position 0, so 0 can safely mean none.
  const auto tagEnd = [&](size_t i) -> size_t {  // one past the "]", or 0 when not a tag
    if (closeOf_[i] < 0) return 0;
    for (size_t j = i + 1; j < line.size(); ++j) {
      if (line[j] == ':') return static_cast<size_t>(closeOf_[i]) + 1;
      if (line[j] == '[' || line[j] == ']') return 0;
    }
    return 0;
  };
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == '[') {
      if (const size_t e = tagEnd(i)) {
        tokens_.push_back({true, i, e - i});
        i = e;
        continue;
      }
    }
    size_t j = i + 1;
    while (j < line.size() && !(line[j] == '[' && tagEnd(j))) ++j;
    tokens_.push_back({false, i, j - i});
    i = j;
  }
}

namespace {
template <class Ch>
TagCode Classify(std::basic_string_view<Ch> tag, int64_t& time) {
  // tag includes its brackets. Named tags are tried first, on the text after leading blanks, and
  // the time parser skips blanks itself. "[ar: X]" is kTagArtist, "[00:05]" is a time of 5000, and
  // "[x:y]" is text.
  auto inside = tag.substr(1, tag.size() - 2);
  size_t k = 0;
  SkipBlanks(inside, k);
  const auto named = inside.substr(k);
  for (const auto& t : kNamedTags)
    if (StartsWithName(named, t.name)) return t.code;
  time = ParseLrcTimeTag(inside);
  return time >= 0 ? kTagTime : kTagText;
}
}  // namespace

// Text and tags that are not tags, up to the next time or header tag; returns the next token.
template <class Ch>
size_t CLrcParserObj<Ch>::CollectText(std::basic_string_view<Ch> line, size_t i, std::basic_string<Ch>& out) {
  out.clear();
  for (; i < tokens_.size(); ++i) {
    const Token& t = tokens_[i];
    const auto piece = line.substr(t.start, t.length);
    int64_t time;
    // Bracket tokens that are not tags are appended with their brackets, so "[x:y]" stays in the
    // lyric.
    if (t.bracket && Classify(piece, time) != kTagText) break;
    out += piece;
  }
  return i;
}

template <class Ch>
void CLrcParserObj<Ch>::BuildLine(std::basic_string_view<Ch> line) {
  // Consecutive time tags share the text after them: "[00:01.00][00:30.00]la" makes two lines
  // reading "la", at 1000 and 30000. Text between tags splits them, so "[00:01]a[00:02]b" gives
  // "a" at 1000 and "b" at 2000. Text before any time tag becomes an untimed line.
  TokeniseLine(line);
  std::vector<int32_t> times;
  std::basic_string<Ch> text;
  size_t i = 0;
  while (i < tokens_.size()) {
    const Token& t = tokens_[i];
    const auto piece = line.substr(t.start, t.length);
    int64_t time = -1;
    const TagCode code = t.bracket ? Classify(piece, time) : kTagText;
    if (code == kTagText) {
      i = CollectText(line, i, text);
      MakeUntimedLine(text);
      continue;
    }
    if (code == kTagTime) {
      times.clear();
      while (i < tokens_.size() && tokens_[i].bracket &&
             Classify(line.substr(tokens_[i].start, tokens_[i].length), time) == kTagTime) {
        times.push_back(static_cast<int32_t>(time));
        ++i;
      }
      i = CollectText(line, i, text);
      for (int32_t tt : times) MakeTimedLine(tt, text);
      continue;
    }
    const auto inside = piece.substr(1, piece.size() - 2);
    // The value is everything after the first ":" up to the "]", blanks included; Classify matched
    // a name ending in ":", so find cannot fail here.
    const std::u16string value = Decode(inside.substr(inside.find(Ch(':')) + 1));
    switch (code) {
      case kTagArtist:
        doc_.SetArtist(value);
        break;
      case kTagTitle:
        doc_.SetTitle(value);
        break;
      case kTagAlbum:
        doc_.SetAlbum(value);
        break;
      case kTagAuthor:
        doc_.SetAuthor(value);
        break;
      case kTagOffset:
        doc_.SetOffset(ParseLeadingInt(value));
        break;
      // Version and encoding tags are consumed here without setting anything.
      default:
        break;
    }
    // A header tag is always a single token.
    ++i;
  }
}

template <class Ch>
void CLrcParserObj<Ch>::MakeTimedLine(int32_t time, std::basic_string_view<Ch> text) {
  // The text is cut at each "<mm:ss.cc>" word tag. Each fragment runs from the previous time to
  // its tag, and the last fragment's end is left unknown; "Hel<00:10.50>lo" at 10000 gives "Hel"
  // from 10000 to 10500 and "lo" from 10500. A word tag at the very start yields an empty first
  // fragment. The line's end also stays unknown, for ParseText to fill.
  auto line = std::make_unique<LyricsLine>();
  line->kind = kLineLyric;
  line->begin = time;
  int32_t fragmentBegin = time;
  size_t pieceStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') continue;
    const int32_t wordTime = WordTagAt(text, i);
    if (wordTime < 0) continue;
    line->fragments.push_back(
        {kFragmentEndDerived, fragmentBegin, wordTime, 0, Decode(text.substr(pieceStart, i - pieceStart))});
    fragmentBegin = wordTime;
    pieceStart = i + 10;
    // Together with the loop's own increment, this steps past all 10 units of the tag.
    i += 9;
    // Records that some line is word-timed; ParseText checks for this value.
    doc_.SetWordTimed(2);
  }
  line->fragments.push_back({kFragmentEndDerived, fragmentBegin, kUnknownTime, 0, Decode(text.substr(pieceStart))});
  // Later untimed lines get the last word's time, not the line's.
  lastTime_ = fragmentBegin;
  // Stays at the initial 2 unless at least one timed line is made.
  format_ = 4;
  pending_.push_back(std::move(line));
}

template <class Ch>
void CLrcParserObj<Ch>::MakeUntimedLine(std::basic_string_view<Ch> text) {
  // In file mode the decoded text is kept as a verbatim line. Otherwise it becomes a lyric at
  // lastTime_ (0 before any time tag), marked begin- and end-derived so that ParseText can clear
  // and refill its times.
  auto line = std::make_unique<LyricsLine>();
  if (!placeUntimed_) {
    line->kind = kLineVerbatim;
    line->text = Decode(text);
  } else {
    line->kind = kLineLyric;
    line->begin = lastTime_;
    line->fragments.push_back({kFragmentBeginDerived | kFragmentEndDerived, lastTime_, kUnknownTime, 0, Decode(text)});
  }
  pending_.push_back(std::move(line));
}

// These match the extern declarations in the header, so only these two types are compiled.
template class CLrcParserObj<char>;
template class CLrcParserObj<char16_t>;

}  // namespace cz
