// Text encodings: the fixed table of 20 encodings, the lookups into it, the
// conversions between UTF-16 and bytes, byte-order marks, and whole text files in the three text
// forms. Conversions go through platform/codepage.h (ICU converters with the Windows tables).
//
// Rules every function here keeps:
//  - nothing fails on an unknown name or an id outside 0..19: both mean row 0, the system default;
//  - row 0 and row 14 ("unicode") convert with code page 0, the system code page (SystemCodePage());
//    row 15 converts with UTF-8; every other row with its own code page;
//  - decoding turns bytes that don't decode into U+FFFD; encoding turns characters the code page
//    lacks into '?' (UTF-8 encodes everything; lone surrogates become U+FFFD's bytes);
//  - failures reach the caller as result codes (runtime/result.h); nothing shows a message.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"  // LegacyPages
#include "platform/files.h"     // ReadWholeFile, ReplaceFile
#include "base/result.h"

namespace cz {

// ---- The table ------------------------------------------------------------------------------

struct EncodingRow {
  int id;                           // index of the row
  int codePage;                     // Windows code page; 0 = the system code page
  int charSet;                      // GDI font character set, for the fonts that show the text
  std::u16string_view name;         // lyrics headers and the server; compared without ASCII case
  std::u16string_view alias;        // second accepted name, may be empty
  std::u16string_view displayName;  // shown in menus and choosers
};

constexpr int kEncodingCount = 20;
constexpr int kEncodingSystemDefault = 0;  // row 0: the system code page, name empty
constexpr int kEncodingUnicode = 14;       // "unicode": the text is UTF-16
constexpr int kEncodingUtf8 = 15;          // "utf-8"

// textForm of the lyrics document: how stored text is encoded.
enum TextForm : int {
  kTextFormBytes = 0,  // bytes in the code page of an encoding row, no mark
  kTextFormUtf16 = 1,  // UTF-16 little-endian with the mark FF FE
  kTextFormUtf8 = 2,   // UTF-8 with the mark EF BB BF
};

// DetectBom results (also the LRC reader's bomKind). Big-endian UTF-16 is read; it is written
// back little-endian (text form 1) except when a header is patched in place.
enum BomKind : int { kBomNone = 0, kBomUtf16 = 1, kBomUtf8 = 2, kBomUtf16Be = 3 };

// All 20 rows in table order; row i has id i.
std::span<const EncodingRow, kEncodingCount> EncodingTable();

// ---- Lookups (none fails) -------------------------------------------------------------------

// The row of id; an id outside 0..19 gives row 0.
const EncodingRow& EncodingById(int id);
// The first row whose name or alias equals name, ASCII letters compared without case, other
// characters exactly; 0 when none matches (the empty name matches row 0).
int EncodingIndexByName(std::u16string_view name);
// The first row whose name (not alias) equals the bytes without regard to ASCII case; 0 when none.
int EncodingIndexByNarrowName(std::string_view name);
// The first row whose display name, name or alias (tested in that order per row) matches text
// (same comparison as EncodingIndexByName); row 0 when none. Maps a menu choice back to a row.
const EncodingRow& EncodingByAnyName(std::u16string_view text);
// The first row whose codePage equals the system code page (1252 gives row 11 "iso-8859-15", not
// row 17); row 0 when none does.
const EncodingRow& SystemDefaultEncoding();
// The display name of row 0: "systemdefault".
std::u16string_view SystemDefaultName();
bool IsUnicodeEncoding(int id);  // EncodingById(id).id == 14
bool IsUtf8Encoding(int id);     // EncodingById(id).id == 15
// The display names of every row except 14 and 15, in table order (18 names, "systemdefault"
// first): the code-page chooser.
std::vector<std::u16string> ListByteEncodings();
// The code page a row really converts with: its codePage, with 0 (rows 0 and 14) resolved to
// SystemCodePage(). Always one that platform/codepage.h knows.
int EffectiveCodePage(int id);

// ---- Conversions ----------------------------------------------------------------------------

// Bytes in row id's encoding to UTF-16. A byte-order mark is not removed (detect and skip it
// first). Bytes that don't decode become U+FFFD.
std::u16string BytesToWide(std::string_view bytes, int id);
// UTF-16 to bytes in row id's encoding; characters the code page lacks become '?', and *lossy
// (when given) tells whether that happened.
std::string WideToBytes(std::u16string_view text, int id, bool* lossy = nullptr);
// The two conversions with row 15.
std::u16string Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::u16string_view text);
// Bytes in row id's code page to UTF-8 (through UTF-16).
std::string RecodeToUtf8(std::string_view bytes, int id);
// Bytes taken as they are (byte text wanted without conversion); up to the
// first NUL byte, if any.
std::string CopyBytes(std::string_view bytes);
// UTF-16 little-endian bytes (no mark) to UTF-16 units and back; an odd last byte is dropped.
std::u16string Utf16LeToWide(std::string_view bytes);
std::string WideToUtf16Le(std::u16string_view text);
// The same in the byte order a mark names: big-endian for kBomUtf16Be, else little-endian.
std::u16string Utf16ToWideAs(std::string_view bytes, int bomKind);
std::string WideToUtf16As(std::u16string_view text, int bomKind);

// kBomUtf16 when bytes begin FF FE, kBomUtf16Be when they begin FE FF, kBomUtf8 when they begin
// EF BB BF, else kBomNone.
int DetectBom(std::string_view bytes);
bool IsUtf16Bom(int bomKind);  // either order
// The length of the mark DetectBom found: 2, 3 or 0.
size_t BomLength(int bomKind);
// True when no character is 128 or above.
bool IsPlainAscii(std::u16string_view text);
// NUL bytes (units) do not end lyrics text: a text that holds some is copied into storage without
// them and text made to point there. Returns how many were dropped.
size_t DropNuls(std::string_view& text, std::string& storage);
size_t DropNuls(std::u16string_view& text, std::u16string& storage);

// The first row whose codePage is codePage (1252 gives row 11); 0 when none.
int EncodingIndexByCodePage(int codePage);

// The rule for text without a declared encoding: text that would be decoded with row 0 (id
// selects row 0: 0 or out of range; no mark, nothing named, nothing forced) but is valid UTF-8
// with at least one non-ASCII character is taken as UTF-8: the result is then 15 (text form stays
// kTextFormBytes, so it is written back as UTF-8 without a mark). Else the row of the code page
// DetectLegacyCodePage (bytes, pages) recognises, when that is not the system code page itself,
// so that the text is also written back in it. Otherwise id. Readers call it with the id they
// would decode with, after the mark and the encoding header were looked at, and with the same
// bytes when they read and when they patch, so both decide alike.
int ResolveUndeclaredEncoding(std::string_view bytes, int id, LegacyPages pages = LegacyPages::Any);

// The whole content of a text file decoded: a mark decides (FF FE or FE FF: UTF-16, textForm 1,
// id 14; EF BB BF: UTF-8, textForm 2, id 15), the mark itself not part of text; without a mark, id 14
// ("unicode") reads the bytes as UTF-16LE (textForm 1), any other id decodes the bytes in row id
// after ResolveUndeclaredEncoding (textForm 0 and the id used).
struct DecodedFileText {
  std::u16string text;
  int textForm = kTextFormBytes;
  int encodingId = kEncodingSystemDefault;
};
DecodedFileText DecodeFileText(std::string_view bytes, int id = kEncodingSystemDefault);

// ---- Whole files ----------------------------------------------------------------------------

// Lyrics and other text files larger than this are refused.
constexpr uint64_t kMaxTextFileSize = 32u << 20;

// ReadWholeFile (path, out, limit) is the platform's (platform/files.h): kOk and the content
// (empty file: empty content); kFileNotExist, kReadFileFailed, or kLastErrorText with the reason
// (not a regular file, "The file is too large ...") in the last-error slot. Pass
// kMaxTextFileSize for lyrics files. out is empty on failure.
//
// The same without a result code (patching, song files): true and the content, or false.
bool ReadWholeFileQuiet(std::u16string_view path, std::string& out, uint64_t limit = kMaxTextFileSize);

// The text in one of the three forms: kTextFormUtf16 as FF FE and the UTF-16LE units,
// kTextFormUtf8 as EF BB BF and the UTF-8 bytes, any other value as WideToBytes (text, id) without
// a mark. *lossy as in WideToBytes (only code-page bytes can lose characters).
std::string EncodeText(std::u16string_view text, int textForm, int id, bool* lossy = nullptr);

// Write through the platform's atomic ReplaceFile (temporary file, flush, rename): kOk, or
// kLastErrorText saying which file and why (its text begins "Open file FAILED." when the file
// cannot be created, "Write file FAILED." when the bytes could not all be written); the old file
// is then left whole.
Result WriteBytesFile(std::u16string_view path, std::string_view bytes);
// EncodeText (text, textForm, id) written with WriteBytesFile. An empty text in kTextFormUtf16
// writes exactly FF FE.
Result WriteTextFile(std::u16string_view path, std::u16string_view text, int textForm, int id);

}  // namespace cz
