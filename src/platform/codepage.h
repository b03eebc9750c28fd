// Conversions between UTF-16 and the Windows code pages the program knows, through ICU's
// converters with the Windows tables.
#pragma once
#include <string>
#include <string_view>

namespace cz {

constexpr int kCodePageUtf8 = 65001;
constexpr int kCodePageUtf16 = 1200;  // little-endian UTF-16

// The code page of legacy bytes from other programs: the one set by SetSystemCodePage (the
// "SystemCodePage" setting), else $CADENZO_CODEPAGE, else the locale's language.
int SystemCodePage();
void SetSystemCodePage(int codePage);  // 0 forgets the setting
// True when neither SetSystemCodePage nor $CADENZO_CODEPAGE chose it: the user has not said what
// their legacy files are, so their code page may be detected.
bool SystemCodePageIsLocaleDefault();
int CodePageForLocale(std::string_view locale);  // "zh_CN.UTF-8" -> 936; unknown -> 1252

bool IsKnownCodePage(int codePage);

// The code page behind one of the program's encoding names ("windows-1256", "gb2312", "big5",
// "shift_jis", "ks_c_5601-1987", "utf-8", "unicode" = kCodePageUtf16, ...), without regard to
// ASCII case; withAliases also accepts the second names ("arabic", "russian", ...). 0 when unknown.
// For code below the lyrics encoding table, which holds the same names with more detail.
int CodePageForEncodingName(std::string_view name, bool withAliases);
const char* IcuConverterName(int codePage);  // nullptr for an unknown code page

// Code page 0 means the system code page. Bytes that don't decode become U+FFFD; characters that
// don't encode become '?', each of them (and set *lossy when given). Code page 932 follows Windows'
// table where ICU's ibm-943 differs from it (the control codes 0x1A, 0x1C, 0x7F; the single bytes
// 0x80, 0xA0, 0xFD..0xFF). Texts of any length (ICU's 2 GB limit per call does not apply).
std::u16string DecodeCodePage(int codePage, std::string_view bytes);
std::string EncodeCodePage(int codePage, std::u16string_view text, bool* lossy = nullptr);

// The code page of unmarked legacy bytes (not UTF-8, no encoding named, nothing forced) as uchardet
// recognises it, when the system code page is the locale default: GB18030/GBK 936, BIG5 950,
// SHIFT_JIS 932, EUC-KR/UHC 949, the windows-125x and ISO-8859 pages their Windows page. 0 when
// detection is off, the bytes are ASCII, there is no answer or it is none of those, or the bytes
// do not decode in that page without U+FFFD. DoubleByteOnly also refuses single-byte answers (for
// text a format declares Latin-1, where only a double-byte answer outweighs the declaration).
// Looks at the first 64 KB.
enum class LegacyPages { Any, DoubleByteOnly };
int DetectLegacyCodePage(std::string_view bytes, LegacyPages pages = LegacyPages::Any);
// DetectLegacyCodePage's answer, else SystemCodePage().
int UndeclaredCodePage(std::string_view bytes);

// Text written by other programs: a byte-order mark decides (FF FE UTF-16LE, EF BB BF UTF-8);
// else valid UTF-8 is UTF-8; else UndeclaredCodePage (Legacy::Detect: playlists, which come from
// anywhere) or the system code page (Legacy::SystemCodePage: the program's own kinds of file).
struct DecodedText {
  enum class Form { CodePage, Utf8, Utf8Bom, Utf16Bom };
  std::u16string text;
  Form form = Form::Utf8;
  int codePage = kCodePageUtf8;  // the code page of Form::CodePage text
};
enum class Legacy { Detect, SystemCodePage };
DecodedText DecodeForeignText(std::string_view bytes, Legacy legacy = Legacy::SystemCodePage);
// Bytes of text in the form and code page of a DecodedText, with its mark.
std::string EncodeInForm(std::u16string_view text, DecodedText::Form form, int codePage);

}  // namespace cz
