#include "platform/codepage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdlib>
#include <memory>

#include "base/text.h"

namespace cz {
namespace {

std::atomic<int> g_codePageSetting{0};

struct ConverterDeleter {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterDeleter>;

// ICU shares a converter's tables between opens, but opening and closing one costs about a
// microsecond, which dominates converting a short line. So each thread keeps the converters it
// used (converters are not thread-safe); a conversion borrows one and gives it back, reset.
Converter OpenConverter(int codePage) {
  const char* name = IcuConverterName(codePage == 0 ? SystemCodePage() : codePage);
  if (!name) name = IcuConverterName(1252);
  UErrorCode err = U_ZERO_ERROR;
  Converter c(ucnv_open(name, &err));
  if (U_FAILURE(err)) return nullptr;
  return c;
}

// The idle converters of a thread. Plain storage, so that a conversion made while the thread's
// objects are being destroyed (a destructor that logs, say) finds it still usable: after the
// closer has run, converters are opened and closed per conversion again.
struct IdleConverters {
  static constexpr int kSlots = 8;
  int codePage[kSlots];
  UConverter* converter[kSlots];
  int count;
  bool closed;
};
thread_local IdleConverters t_idle{};
struct IdleConverterCloser {
  ~IdleConverterCloser() {
    for (int i = 0; i < t_idle.count; ++i) ucnv_close(t_idle.converter[i]);
    t_idle.count = 0;
    t_idle.closed = true;
  }
};
thread_local IdleConverterCloser t_idleCloser;

class BorrowedConverter {
 public:
  explicit BorrowedConverter(int codePage) : codePage_(codePage) {
    IdleConverters& idle = t_idle;
    for (int i = 0; i < idle.count; ++i)
      if (idle.codePage[i] == codePage) {
        converter_.reset(idle.converter[i]);
        --idle.count;
        idle.codePage[i] = idle.codePage[idle.count];
        idle.converter[i] = idle.converter[idle.count];
        return;
      }
    converter_ = OpenConverter(codePage);
  }
  ~BorrowedConverter() {
    IdleConverters& idle = t_idle;
    if (!converter_ || idle.closed || idle.count == IdleConverters::kSlots) return;  // closes it
    static_cast<void>(&t_idleCloser);  // makes sure the thread closes its idle converters at its end
    ucnv_reset(converter_.get());
    idle.codePage[idle.count] = codePage_;
    idle.converter[idle.count] = converter_.release();
    ++idle.count;
  }
  BorrowedConverter(const BorrowedConverter&) = delete;
  BorrowedConverter& operator=(const BorrowedConverter&) = delete;
  UConverter* get() const { return converter_.get(); }
  explicit operator bool() const { return converter_ != nullptr; }

 private:
  int codePage_;
  Converter converter_;
};

int CodePageFromEnvironment() {
  if (const char* env = std::getenv("CADENZO_CODEPAGE"); env && *env) {
    const int cp = std::atoi(env);
    if (IsKnownCodePage(cp)) return cp;
  }
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return CodePageForLocale(v);
  return 1252;
}

}  // namespace

int CodePageForLocale(std::string_view locale) {
  const std::string_view lang = locale.substr(0, locale.find_first_of("_.@"));
  const std::string_view country =
      locale.find('_') == std::string_view::npos ? std::string_view() : locale.substr(locale.find('_') + 1, 2);
  struct Row {
    const char* lang;
    int cp;
  };
  static constexpr Row kRows[] = {
      {"ja", 932},  {"ko", 949},  {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"sr", 1251}, {"el", 1253},
      {"tr", 1254}, {"he", 1255}, {"ar", 1256}, {"lt", 1257}, {"lv", 1257}, {"et", 1257}, {"vi", 1258}, {"th", 874},
      {"cs", 1250}, {"pl", 1250}, {"hu", 1250}, {"sk", 1250}, {"sl", 1250}, {"hr", 1250}, {"ro", 1250},
  };
  if (lang == "zh") return country == "TW" || country == "HK" ? 950 : 936;
  for (const auto& r : kRows)
    if (lang == r.lang) return r.cp;
  return 1252;
}

int SystemCodePage() {
  if (const int set = g_codePageSetting.load(); set != 0) return set;
  static const int fromEnvironment = CodePageFromEnvironment();
  return fromEnvironment;
}

bool SystemCodePageIsLocaleDefault() {
  static const bool fromEnvironment = [] {
    const char* env = std::getenv("CADENZO_CODEPAGE");
    return env && *env && IsKnownCodePage(std::atoi(env));
  }();
  return g_codePageSetting.load() == 0 && !fromEnvironment;
}

void SetSystemCodePage(int codePage) { g_codePageSetting = IsKnownCodePage(codePage) ? codePage : 0; }

const char* IcuConverterName(int codePage) {
  switch (codePage) {
    case 874:
      return "windows-874-2000";
    case 932:
      return "ibm-943_P15A-2003";
    case 936:
      return "windows-936-2000";
    case 949:
      return "windows-949-2000";
    case 950:
      return "windows-950-2000";
    case 1250:
      return "windows-1250";
    case 1251:
      return "windows-1251";
    case 1252:
      return "windows-1252";
    case 1253:
      return "windows-1253";
    case 1254:
      return "windows-1254";
    case 1255:
      return "windows-1255";
    case 1256:
      return "windows-1256";
    case 1257:
      return "windows-1257";
    case 1258:
      return "windows-1258";
    case kCodePageUtf8:
      return "UTF-8";
    default:
      return nullptr;
  }
}

bool IsKnownCodePage(int codePage) { return IcuConverterName(codePage) != nullptr; }

int CodePageForEncodingName(std::string_view name, bool withAliases) {
  struct Row {
    const char* name;
    const char* alias;
    int codePage;
  };
  // "iso-8859-15" converts with 1252: stored files and the server rely on that.
  static constexpr Row kRows[] = {
      {"windows-1256", "arabic", 1256},
      {"windows-1257", "baltic", 1257},
      {"windows-1250", "", 1250},
      {"gb2312", "gb2312", 936},
      {"big5", "big5", 950},
      {"windows-1251", "", 1251},
      {"windows-1253", "greek", 1253},
      {"windows-1255", "hebrew", 1255},
      {"shift_jis", "shiftjis", 932},
      {"ks_c_5601-1987", "hangeul", 949},
      {"iso-8859-15", "", 1252},
      {"windows-874", "Thai", 874},
      {"windows-1254", "turkish", 1254},
      {"unicode", "", kCodePageUtf16},
      {"utf-8", "", kCodePageUtf8},
      {"windows-1258", "vietnamese", 1258},
      {"Windows-1252", "", 1252},
      {"Windows-1250", "easteurope", 1250},
      {"Windows-1251", "russian", 1251},
  };
  if (name.empty()) return 0;
  for (const Row& r : kRows)
    if (EqualsNoCaseAscii(name, r.name) || (withAliases && EqualsNoCaseAscii(name, r.alias))) return r.codePage;
  return 0;
}

namespace {

// ICU's ibm-943_P15A-2003 is Windows' code page 932 except for single bytes: IBM swaps three
// control codes (byte 0x1A is U+001C, 0x1C is U+007F, 0x7F is U+001A) and leaves 0x80, 0xA0 and
// 0xFD..0xFF unmapped where Windows maps them to U+0080 and U+F8F0..U+F8F3. These fix-ups make it
// Windows' table (checked against Perl's Encode cp932, which is built from Microsoft's table).
struct ByteMapping {
  unsigned char byte;
  char16_t unit;
};
constexpr ByteMapping kCp932Extra[] = {{0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};

// ICU's unit for a control code of the Windows table, and back: a permutation of three.
char16_t Cp932ControlToIcu(char16_t c) { return c == 0x1A ? 0x1C : c == 0x1C ? 0x7F : c == 0x7F ? 0x1A : c; }
char16_t Cp932ControlFromIcu(char16_t c) { return c == 0x1C ? 0x1A : c == 0x7F ? 0x1C : c == 0x1A ? 0x7F : c; }

// Bytes that don't decode become U+FFFD (ICU would give U+001A for some single bytes).
void ToUnicodeSubstitute(const void* context, UConverterToUnicodeArgs* args, const char* units, int32_t length,
                         UConverterCallbackReason reason, UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;
  char16_t c = u'\uFFFD';
  if (context != nullptr && length == 1)  // code page 932
    for (const ByteMapping& m : kCp932Extra)
      if (static_cast<unsigned char>(units[0]) == m.byte) c = m.unit;
  *err = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, &c, 1, 0, err);
}

// Characters that don't encode become the substitute '?', every one of them (ICU's own callback
// would drop default-ignorable characters silently).
struct FromUnicodeContext {
  bool cp932 = false;
  bool substituted = false;
};
void FromUnicodeSubstitute(const void* context, UConverterFromUnicodeArgs* args, const UChar* units, int32_t length,
                           UChar32 cp, UConverterCallbackReason reason, UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;
  auto* ctx = const_cast<FromUnicodeContext*>(static_cast<const FromUnicodeContext*>(context));
  *err = U_ZERO_ERROR;
  if (ctx->cp932 && reason == UCNV_UNASSIGNED)
    for (const ByteMapping& m : kCp932Extra)
      if (cp == m.unit) {
        const char b = static_cast<char>(m.byte);
        ucnv_cbFromUWriteBytes(args, &b, 1, 0, err);
        return;
      }
  ctx->substituted = true;
  ucnv_cbFromUWriteSub(args, 0, err);
}

// ICU takes at most 2^31 - 1 bytes or 2^30 - 1 units per call; longer texts go in pieces.
constexpr size_t kMaxPiece = size_t{1} << 29;

int ResolveCodePage(int codePage) {
  const int cp = codePage == 0 ? SystemCodePage() : codePage;
  return IsKnownCodePage(cp) ? cp : 1252;
}

}  // namespace

std::u16string DecodeCodePage(int codePage, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int cp = ResolveCodePage(codePage);
  if (cp == kCodePageUtf8) return Utf8ToUtf16(bytes);
  const BorrowedConverter c(cp);
  if (!c) return Utf8ToUtf16(bytes);
  UErrorCode err = U_ZERO_ERROR;
  ucnv_setToUCallBack(c.get(), ToUnicodeSubstitute, cp == 932 ? &kCp932Extra : nullptr, nullptr, nullptr, &err);
  // Every code page here yields at most one UTF-16 unit per byte; grow anyway should one not.
  std::u16string out(bytes.size(), u'\0');
  size_t done = 0;
  const char* src = bytes.data();
  const char* const end = bytes.data() + bytes.size();
  while (true) {
    if (done == out.size()) out.resize(out.size() + out.size() / 2 + 16);
    const char* pieceEnd = static_cast<size_t>(end - src) > kMaxPiece ? src + kMaxPiece : end;
    const bool flush = pieceEnd == end;
    UChar* target = out.data() + done;
    UChar* const targetEnd = out.data() + std::min(out.size(), done + kMaxPiece);
    err = U_ZERO_ERROR;
    ucnv_toUnicode(c.get(), &target, targetEnd, &src, pieceEnd, nullptr, flush, &err);
    done = static_cast<size_t>(target - out.data());
    if (err == U_BUFFER_OVERFLOW_ERROR) continue;
    if (U_FAILURE(err)) return {};
    if (flush && src == end) break;
  }
  out.resize(done);
  if (cp == 932)
    for (char16_t& u : out)
      if (u < 0x80) u = Cp932ControlFromIcu(u);
  return out;
}

std::string EncodeCodePage(int codePage, std::u16string_view text, bool* lossy) {
  if (lossy) *lossy = false;
  if (text.empty()) return {};
  const int cp = ResolveCodePage(codePage);
  if (cp == kCodePageUtf8) return Utf16ToUtf8(text);
  const BorrowedConverter c(cp);
  if (!c) return Utf16ToUtf8(text);
  std::u16string mapped;
  if (cp == 932 && text.find_first_of(u"\x1A\x1C\x7F") != std::u16string_view::npos) {
    mapped.assign(text);
    for (char16_t& u : mapped) u = Cp932ControlToIcu(u);
    text = mapped;
  }
  UErrorCode err = U_ZERO_ERROR;
  ucnv_setSubstChars(c.get(), "?", 1, &err);
  FromUnicodeContext ctx;
  ctx.cp932 = cp == 932;
  err = U_ZERO_ERROR;
  ucnv_setFromUCallBack(c.get(), FromUnicodeSubstitute, &ctx, nullptr, nullptr, &err);
  std::string out(text.size() * static_cast<size_t>(ucnv_getMaxCharSize(c.get())), '\0');
  size_t done = 0;
  const UChar* src = text.data();
  const UChar* const end = text.data() + text.size();
  while (true) {
    if (done == out.size()) out.resize(out.size() + out.size() / 2 + 16);
    const UChar* pieceEnd = static_cast<size_t>(end - src) > kMaxPiece ? src + kMaxPiece : end;
    const bool flush = pieceEnd == end;
    char* target = out.data() + done;
    char* const targetEnd = out.data() + std::min(out.size(), done + kMaxPiece);
    err = U_ZERO_ERROR;
    ucnv_fromUnicode(c.get(), &target, targetEnd, &src, pieceEnd, nullptr, flush, &err);
    done = static_cast<size_t>(target - out.data());
    if (err == U_BUFFER_OVERFLOW_ERROR) continue;
    if (U_FAILURE(err)) return {};
    if (flush && src == end) break;
  }
  out.resize(done);
  if (lossy) *lossy = ctx.substituted;
  return out;
}

DecodedText DecodeForeignText(std::string_view bytes, Legacy legacy) {
  DecodedText d;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    d.form = DecodedText::Form::Utf16Bom;
    d.text = Utf16FromLittleEndian(bytes.substr(2));
    return d;
  }
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    d.form = DecodedText::Form::Utf8Bom;
    d.text = Utf8ToUtf16(bytes.substr(3));
    return d;
  }
  if (IsValidUtf8(bytes)) {
    d.text = Utf8ToUtf16(bytes);
    return d;
  }
  d.form = DecodedText::Form::CodePage;
  d.codePage = legacy == Legacy::Detect ? UndeclaredCodePage(bytes) : SystemCodePage();
  d.text = DecodeCodePage(d.codePage, bytes);
  return d;
}

std::string EncodeInForm(std::u16string_view text, DecodedText::Form form, int codePage) {
  switch (form) {
    case DecodedText::Form::Utf16Bom: {
      std::string out("\xFF\xFE");
      AppendUtf16LittleEndian(out, text);
      return out;
    }
    case DecodedText::Form::Utf8Bom:
      return "\xEF\xBB\xBF" + Utf16ToUtf8(text);
    case DecodedText::Form::Utf8:
      return Utf16ToUtf8(text);
    case DecodedText::Form::CodePage:
      return EncodeCodePage(codePage, text);
  }
  return {};
}

}  // namespace cz
