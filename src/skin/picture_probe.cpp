/*
 * Reads a picture's pixel size from its leading bytes, picking BMP, GIF, PNG or JPEG by its
 * signature, and checks the size with Sane. PictureProbeDecoder reads the file, probes it and
 * returns a bitmap that carries only the size.
 */
#include "skin/picture_probe.h"

#include <cstdlib>

#include "platform/files.h"
#include "base/byte_reader.h"
#include "window/picture_header.h"
#include "runtime/log.h"

namespace cz {
namespace {

std::optional<PictureSize> Sane(int64_t w, int64_t h) {
  // Signs are dropped because a BMP stores a top-down picture with a negative height.
  w = std::llabs(w), h = std::llabs(h);
  if (w <= 0 || h <= 0 || ExceedsPictureLimits(w, h)) return std::nullopt;
  return PictureSize{int32_t(w), int32_t(h)};
}

std::optional<PictureSize> Jpeg(std::string_view b) {
  size_t at = 2;
  // A segment is FF, the marker, then a big-endian length that counts itself; hence at += 2 +
  // length. Needing at + 9 bytes keeps the frame header's reads inside b.
  while (at + 9 <= b.size()) {
    if (uint8_t(b[at]) != 0xFF) return std::nullopt;
    const uint8_t marker = uint8_t(b[at + 1]);
    // Fill bytes of FF before a marker are skipped one at a time.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    // A start-of-frame marker (C0 to CF, except C4, C8 and CC) has the height at +5 and the width
    // at +7.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) return Sane(Be16(b, at + 7), Be16(b, at + 5));
    // Reaching the end of the image or the start of scan data without a frame header leaves no
    // size to read.
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
    at += 2 + Be16(b, at + 2);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PictureSize> ProbePicture(std::string_view b) {
  if (b.size() >= 26 && b.substr(0, 2) == "BM") {
    const auto bmp = ReadBmpHeader(b);
    return bmp ? Sane(bmp->width, bmp->height) : std::nullopt;
  }
  // GIF keeps its screen size little-endian at bytes 6 and 8; PNG's IHDR keeps width and height
  // big-endian at 16 and 20.
  if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) return Sane(Le16(b, 6), Le16(b, 8));
  if (b.size() >= 24 && b.substr(0, 8) == "\x89PNG\r\n\x1a\n" && b.substr(12, 4) == "IHDR")
    return Sane(Be32(b, 16), Be32(b, 20));
  if (b.size() >= 4 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8) return Jpeg(b);
  return std::nullopt;
}

std::unique_ptr<IKzBitmap> PictureProbeDecoder::Decode(const std::u16string& path, const std::u16string&) {
  std::string head;
  if (ReadWholeFile(path, head) != kOk) return nullptr;
  const auto size = ProbePicture(head);
  if (!size) {
    CZ_LOG_FAILURE(u"Not a picture this program reads: %s", path);
    return nullptr;
  }
  return std::make_unique<ProbedBitmap>(*size);
}

}  // namespace cz
