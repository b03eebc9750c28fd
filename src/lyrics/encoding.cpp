/*
 * Implements the encoding table and the lookups, conversions, mark handling and whole-file reading
 * and writing declared beside it. Each lookup scans the 20 rows in table order and falls back to
 * row 0, so when rows share a name or code page the earlier row wins. Conversions resolve a row to
 * the code page it really uses and pass the work to the platform code-page converters.
 * DecodeFileText and EncodeText combine mark detection, the rule for undeclared encodings and
 * those conversions into one path for reading and one for writing a text file.
 */
#include "lyrics/encoding.h"

#include <array>

#include "platform/codepage.h"
#include "base/text.h"

namespace cz {
namespace {

// Rows share code pages: 3 and 18 both use 1250, 6 and 19 use 1251, and 11 and 17 use 1252.
// Lookups by code page therefore return the earlier row. Names differing only in case, such as
// "windows-1250" and "Windows-1250", also match the earlier row first, so row 18 is reached by its
// alias or display name.
constexpr std::array<EncodingRow, kEncodingCount> kTable = {{
    {0, 0, 1, u"", u"", u"systemdefault"},
    {1, 1256, 178, u"windows-1256", u"arabic", u"Arabic"},
    {2, 1257, 186, u"windows-1257", u"baltic", u"Baltic (Windows)"},
    {3, 1250, 1, u"windows-1250", u"", u"Central European (Windows)"},
    {4, 936, 134, u"gb2312", u"gb2312", u"Chinese Simplified (GB2312)"},
    {5, 950, 136, u"big5", u"big5", u"Chinese Traditional (Big5)"},
    {6, 1251, 1, u"windows-1251", u"", u"Cyrillic (Windows)"},
    {7, 1253, 161, u"windows-1253", u"greek", u"Greek (Windows)"},
    {8, 1255, 177, u"windows-1255", u"hebrew", u"Hebrew (Windows)"},
    {9, 932, 128, u"shift_jis", u"shiftjis", u"Japanese (Shift-JIS)"},
    {10, 949, 129, u"ks_c_5601-1987", u"hangeul", u"Korean"},
    {11, 1252, 1, u"iso-8859-15", u"", u"Latin 9 (ISO)"},
    {12, 874, 222, u"windows-874", u"Thai", u"Thai (Windows)"},
    {13, 1254, 162, u"windows-1254", u"turkish", u"Turkish (Windows)"},
    {14, 0, 1, u"unicode", u"", u"Unicode"},
    {15, 65001, 1, u"utf-8", u"", u"Unicode (UTF-8)"},
    {16, 1258, 163, u"windows-1258", u"vietnamese", u"Vietnamese (Windows)"},
    {17, 1252, 1, u"Windows-1252", u"", u"Western European (Windows)"},
    {18, 1250, 238, u"Windows-1250", u"easteurope", u"Eastern European (Windows)"},
    {19, 1251, 204, u"Windows-1251", u"russian", u"Russian (Windows)"},
}};

// Checked at compile time. EncodingById indexes the table directly, which is only right while each
// row's id equals its position.
static_assert([] {
  for (int i = 0; i < kEncodingCount; ++i)
    if (kTable[static_cast<size_t>(i)].id != i) return false;
  return true;
}());

// Only 'A'..'Z' are lowered; every other unit, accented letters included, is compared as is.
constexpr char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// ASCII letters without regard to case, every other character exactly.
bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// Each byte is widened as unsigned 0..255 before comparing. A byte of 0x80 or above can therefore
// only equal the UTF-16 unit of the same value.
bool SameNarrowName(std::string_view bytes, std::u16string_view name) {
  if (bytes.size() != name.size()) return false;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (AsciiLower(static_cast<unsigned char>(bytes[i])) != AsciiLower(name[i])) return false;
  return true;
}

// Any byte with the high bit set counts, whatever encoding the bytes are in.
bool ContainsNonAscii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

}  // namespace

std::span<const EncodingRow, kEncodingCount> EncodingTable() { return kTable; }

const EncodingRow& EncodingById(int id) {
  // Negative ids and ids of 20 or more both give row 0.
  return id >= 0 && id < kEncodingCount ? kTable[static_cast<size_t>(id)] : kTable[0];
}

// The empty name equals row 0's empty name and returns 0, the same answer as no match.
int EncodingIndexByName(std::u16string_view name) {
  for (const EncodingRow& r : kTable)
    if (SameName(name, r.name) || SameName(name, r.alias)) return r.id;
  return kEncodingSystemDefault;
}

int EncodingIndexByNarrowName(std::string_view name) {
  for (const EncodingRow& r : kTable)
    if (SameNarrowName(name, r.name)) return r.id;
  return kEncodingSystemDefault;
}

// Within each row the display name is tried first, so a menu entry maps back to its own row.
const EncodingRow& EncodingByAnyName(std::u16string_view text) {
  for (const EncodingRow& r : kTable)
    if (SameName(text, r.displayName) || SameName(text, r.name) || SameName(text, r.alias)) return r;
  return kTable[0];
}

const EncodingRow& SystemDefaultEncoding() {
  // With system code page 1252 this gives row 11, because it precedes row 17.
  const int cp = SystemCodePage();
  for (const EncodingRow& r : kTable)
    if (r.codePage == cp) return r;
  return kTable[0];
}

std::u16string_view SystemDefaultName() { return kTable[0].displayName; }

// Out-of-range ids pass through row 0 and so are neither Unicode nor UTF-8.
bool IsUnicodeEncoding(int id) { return EncodingById(id).id == kEncodingUnicode; }
bool IsUtf8Encoding(int id) { return EncodingById(id).id == kEncodingUtf8; }

std::vector<std::u16string> ListByteEncodings() {
  std::vector<std::u16string> names;
  // Leaves out the UTF-16 and UTF-8 rows, giving 18 names.
  for (const EncodingRow& r : kTable)
    if (r.id != kEncodingUnicode && r.id != kEncodingUtf8) names.emplace_back(r.displayName);
  return names;
}

// Rows 0 and 14 both resolve to the system code page, for example 1252. For row 14, a UTF-16 text,
// DecodeFileText reads the bytes itself instead of using this page.
int EffectiveCodePage(int id) {
  const int cp = EncodingById(id).codePage;
  return cp == 0 ? SystemCodePage() : cp;
}

std::u16string BytesToWide(std::string_view bytes, int id) { return DecodeCodePage(EffectiveCodePage(id), bytes); }

std::string WideToBytes(std::u16string_view text, int id, bool* lossy) {
  return EncodeCodePage(EffectiveCodePage(id), text, lossy);
}

std::u16string Utf8ToWide(std::string_view utf8) { return Utf8ToUtf16(utf8); }
std::string WideToUtf8(std::u16string_view text) { return Utf16ToUtf8(text); }

std::string RecodeToUtf8(std::string_view bytes, int id) { return Utf16ToUtf8(BytesToWide(bytes, id)); }

// "ab\0cd" gives "ab". Without a NUL, find returns npos and substr keeps every byte.
std::string CopyBytes(std::string_view bytes) { return std::string(bytes.substr(0, bytes.find('\0'))); }

std::u16string Utf16LeToWide(std::string_view bytes) { return Utf16FromLittleEndian(bytes); }

std::string WideToUtf16Le(std::u16string_view text) {
  std::string out;
  AppendUtf16LittleEndian(out, text);
  return out;
}

std::u16string Utf16ToWideAs(std::string_view bytes, int bomKind) {
  if (bomKind != kBomUtf16Be) return Utf16FromLittleEndian(bytes);
  // bytes.size() / 2 drops an odd last byte. The high byte comes first, so the bytes 0x00 0x41
  // give U+0041.
  std::u16string out(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) << 8 |
                                   static_cast<unsigned char>(bytes[2 * i + 1]));
  return out;
}

std::string WideToUtf16As(std::u16string_view text, int bomKind) {
  if (bomKind != kBomUtf16Be) return WideToUtf16Le(text);
  std::string out;
  out.reserve(text.size() * 2);
  // Each unit is written high byte first, the reverse of AppendUtf16LittleEndian.
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c >> 8));
    out.push_back(static_cast<char>(c & 0xFF));
  }
  return out;
}

// Only the first bytes are tested: two for either UTF-16 order, three for UTF-8.
int DetectBom(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return kBomUtf16;
  if (bytes.starts_with("\xFE\xFF")) return kBomUtf16Be;
  if (bytes.starts_with("\xEF\xBB\xBF")) return kBomUtf8;
  return kBomNone;
}

bool IsUtf16Bom(int bomKind) { return bomKind == kBomUtf16 || bomKind == kBomUtf16Be; }

size_t BomLength(int bomKind) { return IsUtf16Bom(bomKind) ? 2 : bomKind == kBomUtf8 ? 3 : 0; }

bool IsPlainAscii(std::u16string_view text) {
  for (char16_t c : text)
    if (c >= 0x80) return false;
  return true;
}

namespace {
template <class Ch>
size_t DropNulsIn(std::basic_string_view<Ch>& text, std::basic_string<Ch>& storage) {
  // Without any NUL the view is left pointing at the caller's text and storage is untouched.
  // Otherwise "a\0b" becomes "ab" in storage, text points there, and 1 is returned. storage must
  // therefore outlive every use of text.
  if (text.find(Ch(0)) == text.npos) return 0;
  storage.clear();
  storage.reserve(text.size());
  for (Ch c : text)
    if (c != Ch(0)) storage.push_back(c);
  const size_t dropped = text.size() - storage.size();
  text = storage;
  return dropped;
}
}  // namespace

size_t DropNuls(std::string_view& text, std::string& storage) { return DropNulsIn(text, storage); }
size_t DropNuls(std::u16string_view& text, std::u16string& storage) { return DropNulsIn(text, storage); }

int EncodingIndexByCodePage(int codePage) {
  for (const EncodingRow& r : kTable)
    if (r.codePage == codePage) return r.id;
  return kEncodingSystemDefault;
}

int ResolveUndeclaredEncoding(std::string_view bytes, int id, LegacyPages pages) {
  // Only ids resolving to row 0 are reconsidered, and only when some byte is 0x80 or above; pure
  // ASCII keeps its id.
  if (EncodingById(id).id != kEncodingSystemDefault || !ContainsNonAscii(bytes)) return id;
  // Valid UTF-8 is preferred before any legacy guess.
  if (IsValidUtf8(bytes)) return kEncodingUtf8;
  const int detected = DetectLegacyCodePage(bytes, pages);
  // A detection of 0 (nothing recognised) or of the system page keeps id. Any other page maps to
  // its first row, or to 0 when no row has it.
  return detected == 0 || detected == SystemCodePage() ? id : EncodingIndexByCodePage(detected);
}

DecodedFileText DecodeFileText(std::string_view bytes, int id) {
  DecodedFileText d;
  // The mark decides before id does; the 2 or 3 mark bytes are cut off before decoding.
  switch (const int bom = DetectBom(bytes)) {
    case kBomUtf16:
    case kBomUtf16Be:
      d.text = Utf16ToWideAs(bytes.substr(2), bom);
      d.textForm = kTextFormUtf16;
      d.encodingId = kEncodingUnicode;
      return d;
    case kBomUtf8:
      d.text = Utf8ToUtf16(bytes.substr(3));
      d.textForm = kTextFormUtf8;
      d.encodingId = kEncodingUtf8;
      return d;
    default:
      break;
  }
  // With no mark, id 14 reads the bytes as little-endian UTF-16.
  if (IsUnicodeEncoding(id)) {
    d.text = Utf16FromLittleEndian(bytes);
    d.textForm = kTextFormUtf16;
    d.encodingId = kEncodingUnicode;
    return d;
  }
  // Uses the default LegacyPages, so a reader that passes narrower pages elsewhere can decide
  // differently here.
  d.encodingId = ResolveUndeclaredEncoding(bytes, id);
  d.text = BytesToWide(bytes, d.encodingId);
  return d;
}

bool ReadWholeFileQuiet(std::u16string_view path, std::string& out, uint64_t limit) {
  return ReadWholeFile(path, out, limit) == kOk;
}

std::string EncodeText(std::u16string_view text, int textForm, int id, bool* lossy) {
  // Cleared first, because the two mark forms encode every character and never set it.
  if (lossy) *lossy = false;
  switch (textForm) {
    case kTextFormUtf16: {
      // An empty text still yields the two-byte mark alone.
      std::string out("\xFF\xFE");
      AppendUtf16LittleEndian(out, text);
      return out;
    }
    case kTextFormUtf8:
      return "\xEF\xBB\xBF" + Utf16ToUtf8(text);
    default:
      return WideToBytes(text, id, lossy);
  }
}

Result WriteBytesFile(std::u16string_view path, std::string_view bytes) { return ReplaceFile(path, bytes); }

Result WriteTextFile(std::u16string_view path, std::u16string_view text, int textForm, int id) {
  return WriteBytesFile(path, EncodeText(text, textForm, id));
}

}  // namespace cz
