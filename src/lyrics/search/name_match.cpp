/*
 * Decides how well a lyrics file name matches a song's artist and title. Names are compared
 * character by character after skipping filler: bracketed parts, ASCII punctuation and spaces,
 * wide punctuation and, in loose mode, digits; ASCII letters are compared without case. MatchLevel
 * turns these comparisons into a level from 0 to 4, and ScoreFile looks up the level and the file
 * type in a fixed table.
 */
#include "lyrics/search/name_match.h"

#include <unicode/uchar.h>

#include "tags/song_name.h"
#include "base/text.h"

namespace cz {
namespace {

constexpr size_t kMaxNameLength = 255;

// Only ASCII letters fold; letters of other scripts must match exactly.
char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Punctuation and spaces beyond ASCII (ideographic space and commas, full-width symbols) do not
// count; letters of every script do.
bool IsWideFiller(char16_t c) {
  const int8_t type = u_charType(c);
  switch (type) {
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_CONNECTOR_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
      return true;
    default:
      return false;
  }
}

char16_t CloserOf(char16_t c) {
  switch (c) {
    case u'(':
      return u')';
    case u'[':
      return u']';
    case u'\uFF08':
      return u'\uFF09';
    default:
      return 0;
  }
}

// Moves i to the next counting character of s (or its end).
void SkipFiller(std::u16string_view s, size_t& i, bool strict) {
  while (i < s.size()) {
    const char16_t c = s[i];
    if (const char16_t closer = CloserOf(c)) {
      const size_t close = s.find(closer, i + 1);
      // A bracketed part is skipped whole, up to the first closer after its opener: "Song (Live)"
      // counts as "Song".
      i = close == std::u16string_view::npos ? i + 1 : close + 1;  // an unclosed opener alone
      continue;
    }
    // Digits count only in strict mode, so a loose comparison of "01 Song" with "Song" matches.
    if (IsAsciiLetter(c) || (strict && IsDigit(c))) return;
    if (c >= 0x80 && !IsWideFiller(c)) return;
    ++i;
  }
}

}  // namespace

std::u16string NormalisedName(std::u16string_view s, bool& hasLetters) {
  std::u16string out;
  size_t i = 0;
  while (true) {
    SkipFiller(s, i, true);
    // The output is capped at 255 counted characters.
    if (i >= s.size() || out.size() >= kMaxNameLength) break;
    out.push_back(s[i++]);
  }
  size_t j = 0;
  SkipFiller(out, j, false);
  // Letters are present when something other than digits remains after a loose skip: "01 - Intro!"
  // gives "01Intro" with letters, "1999" gives "1999" without.
  hasLetters = j < out.size();
  return out;
}

LyricsFileType LyricsFileTypeOf(std::u16string_view name) {
  if (EndsWithNoCase(name, u".srt")) return kLyricsSrt;
  if (EndsWithNoCase(name, u".txt")) return kLyricsPlainText;
  if (EndsWithNoCase(name, u".lrc")) return kLyricsLrc;
  return kLyricsOther;
}

NameComparison CompareNames(std::u16string_view a, std::u16string_view b, bool strict) {
  NameComparison c;
  while (true) {
    SkipFiller(a, c.aEnd, strict);
    SkipFiller(b, c.bEnd, strict);
    if (c.aEnd >= a.size() || c.bEnd >= b.size() || FoldAscii(a[c.aEnd]) != FoldAscii(b[c.bEnd])) break;
    // The matched positions sit one past the last equal character, while the ends also move past
    // filler.
    c.aMatched = ++c.aEnd;
    c.bMatched = ++c.bEnd;
  }
  c.aUsedUp = c.aEnd >= a.size();
  c.bUsedUp = c.bEnd >= b.size();
  return c;
}

SongName SplitArtistTitle(std::u16string_view name) {
  const ArtistTitle split = SplitAtSeparator(WithoutMediaExtension(name));
  SongName out;
  out.title = NormalisedName(split.title, out.titleHasLetters);
  out.artist = NormalisedName(split.artist, out.artistHasLetters);
  return out;
}

int MatchLevel(std::u16string_view file, const SongName& song) {
  // A title without letters is compared strictly, so its digits must match.
  const bool titleStrict = !song.titleHasLetters;
  const auto levelOf = [&](std::u16string_view part) {
    return CompareNames(part, song.title, true).Complete() ? 2 : 1;
  };
  if (!song.artist.empty()) {
    const NameComparison a = CompareNames(file, song.artist, !song.artistHasLetters);
    // The artist must be matched completely from the start of the file name; a strict title match
    // then gives 4, a loose one 3.
    if (a.bUsedUp) {
      // The rest begins right after the artist: what follows it (a title of digits after a loose
      // artist, say) belongs to the title's comparison.
      const std::u16string_view rest = file.substr(a.aMatched);
      // An artist match followed by a wrong title gives 0 at once; the title-only checks below are
      // not tried.
      if (!CompareNames(rest, song.title, titleStrict).Complete()) return 0;
      return CompareNames(rest, song.title, true).Complete() ? 4 : 3;
    }
  }
  // The title alone gives 2 when it also matches strictly, else 1.
  if (CompareNames(file, song.title, titleStrict).Complete()) return levelOf(file);
  const ArtistTitle split = SplitAtSeparator(file);
  const std::u16string_view part = split.title;
  const NameComparison c = CompareNames(part, song.title, titleStrict);
  if (c.Complete()) return levelOf(part);
  // When the file's title part has unmatched text left, there is no match.
  if (!c.aUsedUp) return 0;
  // The title's beginning is after the separator: its rest may stand before it.
  if (!CompareNames(split.artist, std::u16string_view(song.title).substr(c.bEnd), titleStrict).Complete()) return 0;
  return CompareNames(part, song.title, true).aUsedUp ? 4 : 3;
}

int ScoreFile(std::u16string_view fileName, const SongName& song, LyricsFileType type) {
  // Rows are the levels 0 to 4 and columns the file types; a level-1 match in the middle column
  // scores 10, which the local search does not list.
  static constexpr int kScores[5][3] = {{0, 0, 0}, {35, 10, 33}, {44, 35, 40}, {60, 45, 54}, {65, 50, 60}};
  if (type == kLyricsOther) return 1;
  const int level = MatchLevel(fileName, song);
  if (level < 0 || level > 4) return 0;
  return kScores[level][type];
}

}  // namespace cz
