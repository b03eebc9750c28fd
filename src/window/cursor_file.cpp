/*
 * Reads a cursor file and turns its chosen image into a CursorImage. ParseCursorFile checks the
 * directory header, picks the widest entry, bounds its offset and size within the file, then
 * either keeps PNG bytes after reading their size from IHDR or decodes a bitmap into ARGB pixels
 * through DecodeDib. Each value read from the file is checked before it serves as a size or
 * offset, and each refusal goes through Refuse, which logs the path and reason and returns false.
 * out is assigned only on success.
 */
#include "window/cursor_file.h"

#include <cstring>

#include "platform/files.h"
#include "base/byte_reader.h"
#include "runtime/log.h"

namespace cz {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

bool Refuse(std::u16string_view path, const char16_t* why) {
  CZ_LOG_FAILURE(u"Can't use cursor file: %s, %s", std::u16string(path), why);
  return false;
}

// A BITMAPINFOHEADER image: colours bottom-up, then the 1-bit AND mask, rows padded to 4 bytes.
bool DecodeDib(std::string_view dib, std::u16string_view path, CursorImage& out) {
  // 40 bytes cover every header field read below.
  if (dib.size() < 40) return Refuse(path, u"truncated image header");
  const uint32_t headerSize = Le32(dib, 0);
  // The height counts the colour rows and the mask rows, so it must be even; a 32 by 32 cursor
  // stores 64.
  const int32_t width = int32_t(Le32(dib, 4)), doubleHeight = int32_t(Le32(dib, 8));
  const uint16_t bits = Le16(dib, 14);
  const uint32_t compression = Le32(dib, 16), colorsUsed = Le32(dib, 32);
  if (headerSize < 40 || headerSize > dib.size()) return Refuse(path, u"bad image header size");
  if (width < 1 || width > kMaxCursorSide || doubleHeight < 2 || doubleHeight > 2 * kMaxCursorSide ||
      doubleHeight % 2 != 0)
    return Refuse(path, u"image size out of range");
  if (compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
    return Refuse(path, u"unsupported pixel format");
  const int32_t height = doubleHeight / 2;
  // A colour count of 0 means the full palette: a 4-bit image then has 16 entries, 64 bytes.
  const size_t paletteSize = bits <= 8 ? (colorsUsed ? colorsUsed : 1u << bits) : 0;
  if (bits <= 8 && paletteSize > (1u << bits)) return Refuse(path, u"palette too large");
  // Rows are padded to 4 bytes: width 20 at 24 bits is 480 bits, (480 + 31) / 32 = 15 words, 60
  // bytes; its mask row is 4 bytes.
  const size_t colorStride = ((size_t(width) * bits + 31) / 32) * 4, maskStride = ((size_t(width) + 31) / 32) * 4;
  const size_t paletteAt = headerSize, colorsAt = paletteAt + 4 * paletteSize;
  const size_t maskAt = colorsAt + colorStride * height;
  // The mask lies after the palette and colour rows, so this one check bounds every read below.
  if (maskAt + maskStride * height > dib.size()) return Refuse(path, u"truncated image");

  out.width = width, out.height = height;
  out.argb.assign(size_t(width) * height, 0);
  bool anyAlpha = false;
  for (int32_t row = 0; row < height; ++row) {
    // Rows are stored bottom-up, so output row 0 reads the last stored row.
    const size_t src = colorsAt + colorStride * (height - 1 - row);
    for (int32_t x = 0; x < width; ++x) {
      uint32_t px;
      if (bits == 32) {
        px = Le32(dib, src + 4 * x);
        // Any nonzero alpha byte means the image carries its own transparency and the mask is not
        // applied.
        anyAlpha |= (px >> 24) != 0;
      } else if (bits == 24) {
        // Bytes are blue, green, red, giving 0x00RRGGBB.
        px = uint8_t(dib[src + 3 * x]) | uint8_t(dib[src + 3 * x + 1]) << 8 |
             uint32_t(uint8_t(dib[src + 3 * x + 2])) << 16;
      } else {
        const size_t bitPos = size_t(x) * bits;
        const uint8_t byte = uint8_t(dib[src + bitPos / 8]);
        // Indices are packed high bits first: at 4 bits, x = 0 shifts by 4 for the high half, x =
        // 1 by 0 for the low half. An index past the palette gives black.
        const uint32_t index = (byte >> (8 - bits - bitPos % 8)) & ((1u << bits) - 1);
        px = index < paletteSize ? Le32(dib, paletteAt + 4 * index) & 0xFFFFFF : 0;
      }
      out.argb[size_t(row) * width + x] = px;
    }
  }
  if (!anyAlpha) {
    // Without alpha the AND mask says what is transparent. A masked pixel with colour would invert
    // the screen there; shown black instead, so that it stays visible.
    for (int32_t row = 0; row < height; ++row) {
      const size_t src = maskAt + maskStride * (height - 1 - row);
      for (int32_t x = 0; x < width; ++x) {
        const bool masked = (uint8_t(dib[src + x / 8]) >> (7 - x % 8)) & 1;
        uint32_t& px = out.argb[size_t(row) * width + x];
        // Unmasked pixels become opaque; masked black ones fully transparent; masked coloured ones
        // opaque black.
        px = !masked ? (px | 0xFF000000u) : (px & 0xFFFFFF) ? 0xFF000000u : 0;
      }
    }
  }
  return true;
}

}  // namespace

bool ParseCursorFile(std::string_view bytes, std::u16string_view path, CursorImage& out) {
  // The header's second field must be 2, the cursor type.
  if (bytes.size() < 6 || Le16(bytes, 0) != 0 || Le16(bytes, 2) != 2) return Refuse(path, u"not a cursor file");
  const uint16_t count = Le16(bytes, 4);
  // A 6-byte header, then 16 bytes per entry, all inside the file.
  if (count == 0 || 6 + 16 * size_t(count) > bytes.size()) return Refuse(path, u"bad image count");
  size_t best = 0;
  int bestSide = -1;
  for (size_t i = 0; i < count; ++i) {
    // A width byte of 0 stands for 256; with strict greater-than the first of equal widths wins.
    const int side = uint8_t(bytes[6 + 16 * i]) ? uint8_t(bytes[6 + 16 * i]) : 256;
    if (side > bestSide) best = i, bestSide = side;
  }
  const size_t entry = 6 + 16 * best;
  // In cursor entries these two fields hold the hot spot.
  const int32_t hotX = Le16(bytes, entry + 4), hotY = Le16(bytes, entry + 6);
  const uint32_t size = Le32(bytes, entry + 8), offset = Le32(bytes, entry + 12);
  // Compared as a remainder so that offset plus size cannot overflow.
  if (offset > bytes.size() || size > bytes.size() - offset) return Refuse(path, u"image outside the file");
  const std::string_view image = bytes.substr(offset, size);
  CursorImage result;
  if (image.starts_with(kPngSignature)) {
    // The PNG's own size (IHDR) bounds the hot spot; the window system decodes the pixels.
    if (image.size() < 24 || image.substr(12, 4) != "IHDR") return Refuse(path, u"truncated PNG image");
    // PNG stores its sizes big-endian.
    const uint32_t w = Be32(image, 16), h = Be32(image, 20);
    if (w < 1 || w > uint32_t(kMaxCursorSide) || h < 1 || h > uint32_t(kMaxCursorSide))
      return Refuse(path, u"image size out of range");
    result.width = int32_t(w), result.height = int32_t(h);
    result.png = std::string(image);
  } else if (!DecodeDib(image, path, result)) {
    return false;
  }
  // The hot spot is unsigned 16-bit, so only the upper bound needs checking.
  if (hotX >= result.width || hotY >= result.height) return Refuse(path, u"hot spot outside the image");
  result.hotX = hotX, result.hotY = hotY;
  out = std::move(result);
  return true;
}

bool LoadCursorFile(std::u16string_view path, CursorImage& out) {
  std::string bytes;
  // A read failure is logged here, apart from the parse refusals.
  if (ReadWholeFile(path, bytes, 1u << 20) != kOk) {
    CZ_LOG_FAILURE(u"Can't Load Skin cursor file: %s", std::u16string(path));
    return false;
  }
  return ParseCursorFile(bytes, path, out);
}

}  // namespace cz
