// Lyrics bytes from anywhere: byte-order-mark detection, the UTF-8 rule and decoding in every
// encoding row must take any bytes, and what they give must survive being written back.
// Input: the first byte chooses the encoding row (low 5 bits, 20..31 are out of range = row 0) and
// the system code page (high 3 bits; 0 leaves it to the locale and detection); the rest is the file's content.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lyrics/encoding.h"
#include "platform/codepage.h"
#include "base/text.h"

using namespace cz;

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // 0: the locale's code page, with the detection of legacy pages on.
  static constexpr int kSystemCodePages[] = {0, 936, 932, 949, 950, 1251, 874, kCodePageUtf8};
  SetSystemCodePage(kSystemCodePages[data[0] >> 5]);
  const int id = data[0] & 0x1F;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  const int bom = DetectBom(bytes);
  Check(bom == kBomNone || bom == kBomUtf16 || bom == kBomUtf8 || bom == kBomUtf16Be);
  Check(bytes.substr(0, BomLength(bom)) == (bom == kBomUtf16     ? "\xFF\xFE"
                                            : bom == kBomUtf16Be ? "\xFE\xFF"
                                            : bom == kBomUtf8    ? "\xEF\xBB\xBF"
                                                                 : ""));

  const DecodedFileText d = DecodeFileText(bytes, id);
  if (IsUtf16Bom(bom) || (bom == kBomNone && IsUnicodeEncoding(id))) {
    const size_t skip = BomLength(bom);
    Check(d.textForm == kTextFormUtf16 && d.text.size() == (bytes.size() - skip) / 2);
    Check(WideToUtf16As(d.text, bom) == bytes.substr(skip, d.text.size() * 2));
  } else if (bom == kBomUtf8) {
    Check(d.textForm == kTextFormUtf8 && d.encodingId == kEncodingUtf8);
  } else {
    Check(d.textForm == kTextFormBytes);
    const bool undeclared = EncodingById(id).id == 0;
    Check(d.encodingId == id || (d.encodingId == kEncodingUtf8 && undeclared && IsValidUtf8(bytes)) ||
          (undeclared && d.encodingId == EncodingIndexByCodePage(DetectLegacyCodePage(bytes))));
  }
  Check(d.text.size() <= bytes.size());

  // Decoding in the chosen row, then writing back: what was not lost comes back the same.
  const std::u16string text = BytesToWide(bytes, id);
  Check(text.size() <= bytes.size());
  bool lossy = false;
  const std::string encoded = WideToBytes(text, id, &lossy);
  if (!lossy) Check(BytesToWide(encoded, id) == text);
  Check(WideToBytes(BytesToWide(encoded, id), id) == encoded);  // stable after one round

  // The three text forms read back as what they were written from.
  const DecodedFileText utf16 = DecodeFileText(EncodeText(d.text, kTextFormUtf16, id), id);
  Check(utf16.text == d.text && utf16.textForm == kTextFormUtf16);
  const DecodedFileText utf8 = DecodeFileText(EncodeText(d.text, kTextFormUtf8, id), id);
  Check(utf8.text == Utf8ToUtf16(Utf16ToUtf8(d.text)) && utf8.textForm == kTextFormUtf8);
  return 0;
}
