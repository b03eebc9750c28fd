#include "platform/codepage.h"

#include <unicode/ucnv.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <memory>

#include "platform/text.h"

namespace cz {
namespace {

std::atomic<int> g_codePageSetting{0};

struct ConverterDeleter {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterDeleter>;

// ICU shares a converter's tables between opens, so opening one per conversion is cheap and keeps
// converters (which are not thread-safe) private to the caller.
Converter OpenConverter(int codePage) {
  const char* name = IcuConverterName(codePage == 0 ? SystemCodePage() : codePage);
  if (!name) name = IcuConverterName(1252);
  UErrorCode err = U_ZERO_ERROR;
  Converter c(ucnv_open(name, &err));
  if (U_FAILURE(err)) return nullptr;
  return c;
}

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
  const std::string_view country = locale.find('_') == std::string_view::npos
                                       ? std::string_view()
                                       : locale.substr(locale.find('_') + 1, 2);
  struct Row { const char* lang; int cp; };
  static constexpr Row kRows[] = {
      {"ja", 932}, {"ko", 949}, {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"sr", 1251},
      {"el", 1253}, {"tr", 1254}, {"he", 1255}, {"ar", 1256}, {"lt", 1257}, {"lv", 1257}, {"et", 1257},
      {"vi", 1258}, {"th", 874}, {"cs", 1250}, {"pl", 1250}, {"hu", 1250}, {"sk", 1250}, {"sl", 1250},
      {"hr", 1250}, {"ro", 1250},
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

void SetSystemCodePage(int codePage) { g_codePageSetting = IsKnownCodePage(codePage) ? codePage : 0; }

const char* IcuConverterName(int codePage) {
  switch (codePage) {
    case 874: return "windows-874-2000";
    case 932: return "ibm-943_P15A-2003";
    case 936: return "windows-936-2000";
    case 949: return "windows-949-2000";
    case 950: return "windows-950-2000";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1252: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case kCodePageUtf8: return "UTF-8";
    default: return nullptr;
  }
}

bool IsKnownCodePage(int codePage) { return IcuConverterName(codePage) != nullptr; }

int CodePageForEncodingName(std::string_view name, bool withAliases) {
  struct Row { const char* name; const char* alias; int codePage; };
  // "iso-8859-15" converts with 1252: stored files and the server rely on that.
  static constexpr Row kRows[] = {
      {"windows-1256", "arabic", 1256}, {"windows-1257", "baltic", 1257}, {"windows-1250", "", 1250},
      {"gb2312", "gb2312", 936}, {"big5", "big5", 950}, {"windows-1251", "", 1251},
      {"windows-1253", "greek", 1253}, {"windows-1255", "hebrew", 1255}, {"shift_jis", "shiftjis", 932},
      {"ks_c_5601-1987", "hangeul", 949}, {"iso-8859-15", "", 1252}, {"windows-874", "Thai", 874},
      {"windows-1254", "turkish", 1254}, {"unicode", "", kCodePageUtf16}, {"utf-8", "", kCodePageUtf8},
      {"windows-1258", "vietnamese", 1258}, {"Windows-1252", "", 1252}, {"Windows-1250", "easteurope", 1250},
      {"Windows-1251", "russian", 1251},
  };
  if (name.empty()) return 0;
  for (const Row& r : kRows)
    if (EqualsNoCaseAscii(name, r.name) || (withAliases && EqualsNoCaseAscii(name, r.alias))) return r.codePage;
  return 0;
}

std::u16string DecodeCodePage(int codePage, std::string_view bytes) {
  if (bytes.empty()) return {};
  if (codePage == kCodePageUtf8 || (codePage == 0 && SystemCodePage() == kCodePageUtf8)) return Utf8ToUtf16(bytes);
  Converter c = OpenConverter(codePage);
  if (!c) return Utf8ToUtf16(bytes);
  // Every code page here yields at most one UTF-16 unit per byte.
  std::u16string out(bytes.size(), u'\0');
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = ucnv_toUChars(c.get(), out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                  static_cast<int32_t>(bytes.size()), &err);
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    out.resize(static_cast<size_t>(n));
    err = U_ZERO_ERROR;
    ucnv_toUChars(c.get(), out.data(), n, bytes.data(), static_cast<int32_t>(bytes.size()), &err);
  }
  if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING) return {};
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string EncodeCodePage(int codePage, std::u16string_view text, bool* lossy) {
  if (lossy) *lossy = false;
  if (text.empty()) return {};
  if (codePage == kCodePageUtf8 || (codePage == 0 && SystemCodePage() == kCodePageUtf8)) return Utf16ToUtf8(text);
  Converter c = OpenConverter(codePage);
  if (!c) return Utf16ToUtf8(text);
  UErrorCode err = U_ZERO_ERROR;
  ucnv_setSubstChars(c.get(), "?", 1, &err);
  struct Context { bool substituted = false; };
  Context ctx;
  // Note every substitution so callers can tell the text did not survive whole.
  UConverterFromUCallback oldCb;
  const void* oldCtx;
  ucnv_setFromUCallBack(
      c.get(),
      [](const void* context, UConverterFromUnicodeArgs* args, const UChar* units, int32_t length, UChar32 cp,
         UConverterCallbackReason reason, UErrorCode* status) {
        if (reason <= UCNV_IRREGULAR) const_cast<Context*>(static_cast<const Context*>(context))->substituted = true;
        UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, cp, reason, status);
      },
      &ctx, &oldCb, &oldCtx, &err);
  std::string out(text.size() * static_cast<size_t>(ucnv_getMaxCharSize(c.get())) + 1, '\0');
  err = U_ZERO_ERROR;
  const int32_t n = ucnv_fromUChars(c.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                                    static_cast<int32_t>(text.size()), &err);
  if (U_FAILURE(err)) return {};
  out.resize(static_cast<size_t>(n));
  if (lossy) *lossy = ctx.substituted;
  return out;
}

DecodedText DecodeForeignText(std::string_view bytes) {
  DecodedText d;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    d.form = DecodedText::Form::Utf16Bom;
    d.text.resize((bytes.size() - 2) / 2);
    for (size_t i = 0; i < d.text.size(); ++i)
      d.text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                        (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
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
  d.codePage = SystemCodePage();
  d.text = DecodeCodePage(d.codePage, bytes);
  return d;
}

std::string EncodeInForm(std::u16string_view text, DecodedText::Form form, int codePage) {
  switch (form) {
    case DecodedText::Form::Utf16Bom: {
      std::string out("\xFF\xFE");
      out.reserve(2 + text.size() * 2);
      for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
      }
      return out;
    }
    case DecodedText::Form::Utf8Bom: return "\xEF\xBB\xBF" + Utf16ToUtf8(text);
    case DecodedText::Form::Utf8: return Utf16ToUtf8(text);
    case DecodedText::Form::CodePage: return EncodeCodePage(codePage, text);
  }
  return {};
}

}  // namespace cz
