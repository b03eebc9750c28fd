// Recognising the code page of unmarked legacy text by its bytes, with uchardet.
#include <uchardet/uchardet.h>

#include <cstdlib>
#include <memory>

#include "platform/codepage.h"
#include "base/text.h"

namespace cz {
namespace {

// uchardet's names of the pages the program converts with: the East Asian pages, the Windows
// pages, and the ISO-8859 pages whose letters sit where the Windows page of their script has them.
int CodePageOfCharsetName(std::string_view name) {
  struct Row {
    const char* name;
    int codePage;
  };
  static constexpr Row kRows[] = {
      {"GB18030", 936},       {"GBK", 936},           {"GB2312", 936},        {"BIG5", 950},
      {"SHIFT_JIS", 932},     {"EUC-KR", 949},        {"UHC", 949},           {"CP949", 949},
      {"WINDOWS-1250", 1250}, {"WINDOWS-1251", 1251}, {"WINDOWS-1252", 1252}, {"WINDOWS-1253", 1253},
      {"WINDOWS-1254", 1254}, {"WINDOWS-1255", 1255}, {"WINDOWS-1256", 1256}, {"WINDOWS-1257", 1257},
      {"WINDOWS-1258", 1258}, {"ISO-8859-1", 1252},   {"ISO-8859-15", 1252},  {"ISO-8859-2", 1250},
      {"ISO-8859-7", 1253},   {"ISO-8859-8", 1255},   {"ISO-8859-9", 1254},   {"ISO-8859-13", 1257},
      {"TIS-620", 874},       {"WINDOWS-874", 874},
  };
  for (const Row& r : kRows)
    if (EqualsNoCaseAscii(name, r.name)) return r.codePage;
  return 0;
}

bool IsDoubleBytePage(int codePage) { return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950; }

struct DetectorDeleter {
  void operator()(uchardet* d) const { uchardet_delete(d); }
};

// A detector builds all its probers when made, which costs more than judging a few kilobytes,
// so each thread keeps one and resets it.
uchardet* ThreadDetector() {
  thread_local std::unique_ptr<uchardet, DetectorDeleter> detector(uchardet_new());
  if (detector) uchardet_reset(detector.get());
  return detector.get();
}

// Lyrics are a few kilobytes; the start of a longer text says as much as all of it. The cut
// is made after a line feed, which is never part of a double-byte character.
constexpr size_t kSampleLimit = 64 * 1024;

std::string_view Sample(std::string_view bytes) {
  if (bytes.size() <= kSampleLimit) return bytes;
  const size_t lf = bytes.rfind('\n', kSampleLimit);
  return bytes.substr(0, lf == std::string_view::npos ? kSampleLimit : lf + 1);
}

}  // namespace

int DetectLegacyCodePage(std::string_view bytes, LegacyPages pages) {
  if (!SystemCodePageIsLocaleDefault() || IsAscii(bytes)) return 0;
  const std::string_view sample = Sample(bytes);
  uchardet* detector = ThreadDetector();
  if (!detector || uchardet_handle_data(detector, sample.data(), sample.size()) != 0) return 0;
  uchardet_data_end(detector);
  const char* name = uchardet_get_charset(detector);
  const int codePage = name ? CodePageOfCharsetName(name) : 0;
  if (codePage == 0 || (pages == LegacyPages::DoubleByteOnly && !IsDoubleBytePage(codePage))) return 0;
  // An answer the bytes do not bear out (a byte sequence the page lacks) is no answer.
  if (DecodeCodePage(codePage, sample).find(u'\uFFFD') != std::u16string::npos) return 0;
  return codePage;
}

int UndeclaredCodePage(std::string_view bytes) {
  const int detected = DetectLegacyCodePage(bytes);
  return detected != 0 ? detected : SystemCodePage();
}

}  // namespace cz
