/*
 * Finds header values directly in the raw file, as bytes or UTF-16 units, without parsing the
 * lyrics, and rewrites them in place. ReadTags looks up the encoding first and then decodes title,
 * artist, album and the rest with it. Read tries LRC tags first and falls back to plain-text
 * header lines, while ReadEncoding only fetches the encoding name. PatchHeader settles the mark
 * and the encoding, then replaces each requested value where it stands or adds a line at the top.
 * PatchFile wraps it in a read and a write of the whole file.
 */
#include "lyrics/lyrics_tag_reader.h"

#include <algorithm>

#include "lyrics/encoding.h"
#include "lyrics/lyrics_text_out.h"
#include "base/text.h"

namespace cz {
namespace {

constexpr std::u16string_view kEncodingTag = u"[encoding:";
constexpr std::u16string_view kEncodingLine = u"encoding: ";

template <class Ch>
Ch FoldAscii(Ch c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<Ch>(c + 32) : c;
}

bool IsLineEnd(char16_t c) { return c == '\r' || c == '\n'; }

// Where name (ASCII) stands in text, letters compared without case. Header lines ("Title: ") only
// count at the start of a line, so that lyrics that happen to contain the words are never touched.
template <class S>
size_t FindName(const S& text, size_t from, std::u16string_view name, bool lineStartOnly) {
  const size_t n = name.size();
  if (n == 0 || text.size() < n) return S::npos;
  const auto matchesAt = [&](size_t i) {
    for (size_t k = 0; k < n; ++k)
      if (static_cast<char16_t>(FoldAscii(text[i + k])) != FoldAscii(name[k])) return false;
    return true;
  };
  // A name that starts with a letter is scanned unit by unit, since find would miss the other
  // case; a "[" name jumps from one bracket to the next.
  const auto first = FoldAscii(name[0]);
  const bool letter = first >= 'a' && first <= 'z';
  size_t i = from;
  while (i + n <= text.size()) {
    if (lineStartOnly) {
      if (matchesAt(i)) return i;
      while (i < text.size() && !IsLineEnd(static_cast<char16_t>(text[i]))) ++i;
      while (i < text.size() && IsLineEnd(static_cast<char16_t>(text[i]))) ++i;
      continue;
    }
    if (!letter) {  // "[..." tags: jump from bracket to bracket
      i = text.find(static_cast<typename S::value_type>(first), i);
      if (i == S::npos || i + n > text.size()) return S::npos;
    }
    if (matchesAt(i)) return i;
    ++i;
  }
  return S::npos;
}

struct Range {
  size_t begin = 0, end = 0;
};

// An LRC value runs to the last "]" of its line; "][" ends it at once. No "]": no value.
template <class S>
std::optional<Range> LrcValue(const S& text, size_t start) {
  std::optional<size_t> close;
  for (size_t i = start; i < text.size() && !IsLineEnd(static_cast<char16_t>(text[i])); ++i) {
    if (text[i] != ']') continue;
    close = i;
    // "[ti:A]B]" gives "A]B", but "[ti:A][ar:B]" stops at "A".
    if (i + 1 < text.size() && text[i + 1] == '[') break;
  }
  if (!close) return std::nullopt;
  return Range{start, *close};
}

template <class S>
Range TextValue(const S& text, size_t start) {
  size_t i = start;
  while (i < text.size() && !IsLineEnd(static_cast<char16_t>(text[i]))) ++i;
  return Range{start, i};
}

template <class S>
std::optional<Range> FindValue(const S& text, std::u16string_view name, bool lrc) {
  // LRC tags may sit anywhere; plain-text headers count only at a line start.
  const size_t at = FindName(text, 0, name, !lrc);
  if (at == S::npos) return std::nullopt;
  if (lrc) return LrcValue(text, at + name.size());
  return TextValue(text, at + name.size());
}

std::u16string Trimmed(std::u16string s) {
  // Only spaces are trimmed.
  const size_t b = s.find_first_not_of(u' ');
  if (b == std::u16string::npos) return {};
  return s.substr(b, s.find_last_not_of(u' ') - b + 1);
}

// A header value must stay on its line.
std::u16string OneLine(std::u16string_view s) {
  std::u16string out;
  AppendOneLine(out, s);
  return out;
}

// The raw text in the form it is searched: UTF-16 units or bytes, after the mark.
struct SearchText {
  bool wide = false;
  std::u16string units;
  std::string_view bytes;
};

SearchText MakeSearchText(std::string_view raw, int bomKind, bool unicode) {
  SearchText t;
  // A UTF-16 mark or the caller's flag makes the search run on decoded units; the mark bytes are
  // never searched.
  t.wide = IsUtf16Bom(bomKind) || unicode;
  if (t.wide) t.units = Utf16ToWideAs(raw.substr(IsUtf16Bom(bomKind) ? 2 : 0), bomKind);
  else t.bytes = raw.substr(bomKind == kBomUtf8 ? 3 : 0);
  return t;
}

std::optional<std::u16string> ValueOf(const SearchText& t, std::u16string_view name, bool lrc, int id) {
  if (t.wide) {
    const auto r = FindValue(t.units, name, lrc);
    if (!r) return std::nullopt;
    return Trimmed(t.units.substr(r->begin, r->end - r->begin));
  }
  const auto r = FindValue(t.bytes, name, lrc);
  if (!r) return std::nullopt;
  // Byte values are located with the ASCII name and only then decoded, with the given encoding id.
  return Trimmed(BytesToWide(t.bytes.substr(r->begin, r->end - r->begin), id));
}

}  // namespace

bool CLyricsTagReader::ReadTags(std::string_view text, bool lrc) {
  bomKind = DetectBom(text);
  const SearchText t = MakeSearchText(text, bomKind, unicode);
  if (!forced) {
    // The encoding name is read with the system default; a UTF-8 mark keeps codePageId from
    // following the name.
    if (auto v = ValueOf(t, lrc ? kEncodingTag : kEncodingLine, lrc, kEncodingSystemDefault)) {
      encodingName = *v;
      if (bomKind != kBomUtf8) codePageId = EncodingIndexByName(encodingName);
    }
  }
  int id = codePageId;
  // Unmarked, unforced byte text gets its encoding guessed before the other values are decoded.
  if (!t.wide && !forced && bomKind == kBomNone) id = ResolveUndeclaredEncoding(t.bytes, id);
  bool found = false;
  // A null target is skipped; found turns true once any value is read, and Read uses that to
  // choose between LRC and plain text.
  const auto take = [&](std::u16string* out, std::u16string_view name) {
    if (!out) return;
    if (auto v = ValueOf(t, name, lrc, id)) {
      *out = *v;
      found = true;
    }
  };
  if (lrc) {
    take(title, u"[ti:");
    take(artist, u"[ar:");
    take(album, u"[al:");
    // The key tag is looked for only in LRC.
    take(key, u"[key:");
    take(author, u"[by:");
  } else {
    take(title, u"Title: ");
    take(artist, u"Artist: ");
    take(album, u"Album: ");
  }
  return found;
}

bool CLyricsTagReader::ReadLrcTags(std::string_view text) { return ReadTags(text, true); }
bool CLyricsTagReader::ReadTextTags(std::string_view text) { return ReadTags(text, false); }

void CLyricsTagReader::Read(std::string_view text, bool isUtf16, bool isForced, int encodingId) {
  // When forced, the encoding comes from the given id and no encoding header is read; a UTF-8 mark
  // still sets the UTF-8 id.
  forced = isForced;
  codePageId = 0;
  if (forced) {
    codePageId = EncodingById(encodingId).id;
    encodingName = EncodingById(encodingId).name;
    if (codePageId == kEncodingUnicode) unicode = true;
  }
  if (isUtf16) unicode = true;
  bomKind = DetectBom(text);
  if (bomKind == kBomUtf8) codePageId = kEncodingUtf8;
  // Plain-text headers are tried only when no LRC tag was found.
  if (!ReadLrcTags(text)) ReadTextTags(text);
}

void CLyricsTagReader::ReadEncoding(std::string_view text, bool isUtf16) {
  forced = false;
  codePageId = 0;
  unicode = isUtf16;
  bomKind = DetectBom(text);
  const SearchText t = MakeSearchText(text, bomKind, unicode);
  // A missing or empty LRC encoding tag falls back to an "encoding: " line; with neither present,
  // the name is empty.
  auto v = ValueOf(t, kEncodingTag, true, kEncodingSystemDefault);
  if (!v || v->empty()) v = ValueOf(t, kEncodingLine, false, kEncodingSystemDefault);
  encodingName = v.value_or(std::u16string());
}

namespace {

// One header entry to write: its name, the new value, and how an LRC tag or a header line ends.
struct Entry {
  std::u16string_view name;
  const std::optional<std::u16string>* value;
};

template <class S>
void PatchEntry(S& text, size_t body, const S& name, const S& value, const S& lineEnd, bool lrc,
                std::u16string_view asciiName) {
  // body is where the text starts after the mark. An existing value is replaced where it stands,
  // even by an empty value, so "[ti:Old]" becomes "[ti:]".
  const size_t at = FindName(text, body, asciiName, !lrc);
  if (at != S::npos) {
    const size_t start = at + name.size();
    std::optional<Range> r = lrc ? LrcValue(text, start) : std::optional<Range>(TextValue(text, start));
    if (r) {
      text.replace(r->begin, r->end - r->begin, value);
      return;
    }
  }
  // Missing, or a tag left without its "]": a complete line at the top wins, since readers take
  // the first one.
  if (value.empty()) return;
  // Every insert goes to the same place, so entries patched later land above earlier ones: from
  // the LRC list, the encoding line ends up first and the offset line lowest among the added
  // lines.
  text.insert(body, name + value + lineEnd);
}

void PatchHeader(std::string& buffer, bool isUtf16, const LyricsHeaderPatch& patch, bool lrc) {
  int bom = DetectBom(buffer);
  int id;
  // A new encoding name also sets the mark: UTF-8 gets EF BB BF, "unicode" gets FF FE, and a mark
  // that does not fit the new encoding is removed.
  if (patch.encodingName) {
    id = EncodingIndexByName(*patch.encodingName);
    if (bom == kBomUtf8 && id != kEncodingUtf8) buffer.erase(0, 3), bom = kBomNone;
    if (IsUtf16Bom(bom) && id != kEncodingUnicode) buffer.erase(0, 2), bom = kBomNone;
    if (id == kEncodingUtf8 && bom != kBomUtf8) buffer.insert(0, "\xEF\xBB\xBF"), bom = kBomUtf8;
    if (id == kEncodingUnicode && !IsUtf16Bom(bom)) buffer.insert(0, "\xFF\xFE"), bom = kBomUtf16;
  } else {
    // Without a new name, the encoding is found as a reader would find it: from the encoding
    // header, a UTF-8 mark, or a guess for unmarked bytes.
    CLyricsTagReader r;
    r.ReadEncoding(buffer, isUtf16);
    id = EncodingIndexByName(r.encodingName);
    if (bom == kBomUtf8) id = kEncodingUtf8;
    if (id == kEncodingSystemDefault && bom == kBomNone && !isUtf16) id = ResolveUndeclaredEncoding(buffer, id);
  }
  const bool wide = IsUtf16Bom(bom) || isUtf16 || id == kEncodingUnicode;

  std::optional<std::u16string> offset;
  // An absent offset stays an empty optional and is not patched.
  if (patch.offset) offset = IntToText(*patch.offset);
  std::vector<Entry> entries;
  if (lrc)
    entries = {{u"[offset:", &offset},   {u"[al:", &patch.album},  {u"[ti:", &patch.title},
               {u"[ar:", &patch.artist}, {u"[by:", &patch.author}, {u"[encoding:", &patch.encodingName}};
  else
    entries = {{u"Album: ", &patch.album},
               {u"Title: ", &patch.title},
               {u"Artist: ", &patch.artist},
               {u"encoding: ", &patch.encodingName}};
  const std::u16string_view lineEnd = lrc ? u"]\r\n" : u"\r\n";

  // Entries are searched for and inserted only after the mark.
  const size_t markLength = BomLength(bom);
  if (wide) {
    // A patch changes the header only: the text keeps its byte order.
    std::u16string text = Utf16ToWideAs(std::string_view(buffer).substr(markLength), bom);
    for (const auto& e : entries)
      if (*e.value)
        PatchEntry(text, 0, std::u16string(e.name), OneLine(**e.value), std::u16string(lineEnd), lrc, e.name);
    // The original mark bytes are kept, and the text is encoded back in the same byte order.
    buffer = buffer.substr(0, markLength) + WideToUtf16As(text, bom);
    return;
  }
  for (const auto& e : entries)
    if (*e.value)
      PatchEntry(buffer, markLength, WideToBytes(e.name, id), WideToBytes(OneLine(**e.value), id),
                 WideToBytes(lineEnd, id), lrc, e.name);
}

// A file counts as UTF-16 only when it has a UTF-16 mark or gets the "unicode" encoding; a failed
// read returns before anything is written.
Result PatchFile(std::u16string_view path, const LyricsHeaderPatch& patch, bool lrc) {
  std::string buffer;
  if (const Result r = ReadWholeFile(path, buffer, kMaxTextFileSize); r != kOk) return r;
  PatchHeader(buffer, false, patch, lrc);
  return WriteBytesFile(path, buffer);
}

}  // namespace

// The header patchers differ only in whether LRC tags or plain-text header lines are written.
void CLyricsTagReader::PatchLrcHeader(std::string& buffer, bool isUtf16, const LyricsHeaderPatch& patch) {
  PatchHeader(buffer, isUtf16, patch, true);
}

void CLyricsTagReader::PatchTextHeader(std::string& buffer, bool isUtf16, const LyricsHeaderPatch& patch) {
  PatchHeader(buffer, isUtf16, patch, false);
}

Result CLyricsTagReader::PatchLrcFile(std::u16string_view path, const LyricsHeaderPatch& patch) {
  return PatchFile(path, patch, true);
}

Result CLyricsTagReader::PatchTextFile(std::u16string_view path, const LyricsHeaderPatch& patch) {
  return PatchFile(path, patch, false);
}

}  // namespace cz
