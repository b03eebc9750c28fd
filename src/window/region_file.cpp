/*
 * Reads a skin's region file in its text or binary form and writes the binary form back.
 * LoadRegionFile reads the whole file under a size cap, logs open and read failures, and picks the
 * parser by the ".trg" extension. Both parsers check every count, size and coordinate against the
 * header's limits. They write the caller's RegionData only after everything has passed, so a
 * refused file leaves it untouched.
 */
#include "window/region_file.h"

#include <cstring>

#include "platform/files.h"
#include "base/text.h"
#include "runtime/log.h"

namespace cz {
namespace {

// Takes int64_t so parsed values and sums such as x + w are checked without int32 overflow. The
// range is ±1048576.
bool InRange(int64_t v) { return v >= -kMaxRegionCoordinate && v <= kMaxRegionCoordinate; }

// Inverted edges are refused; empty rectangles with equal edges pass.
bool RectAcceptable(const KzRect& r) {
  return InRange(r.left) && InRange(r.top) && InRange(r.right) && InRange(r.bottom) && r.left <= r.right &&
         r.top <= r.bottom;
}

// memcpy avoids a misaligned read from arbitrary file offsets.
int32_t ReadI32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);  // little-endian host
  return static_cast<int32_t>(v);
}

// Writes v's bytes in host order, the same order ReadI32 reads.
void WriteI32(std::string& out, int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }

// sscanf's "%d,%d,%d,%d": optional blanks before each number, a sign, digits, commas right after.
bool ParseFourInts(std::string_view line, int64_t (&v)[4]) {
  // Nothing may sit between a number and its comma: "1 ,2" fails. Anything after the fourth number
  // is ignored, so "1,2,3,4 x" still gives four numbers.
  size_t i = 0;
  for (int k = 0; k < 4; ++k) {
    if (k > 0) {
      if (i >= line.size() || line[i] != ',') return false;
      ++i;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    if (i >= line.size() || line[i] < '0' || line[i] > '9') return false;
    int64_t n = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
      // The cap stops n * 10 from overflowing on long digit runs. A capped value is still outside
      // InRange, so its line is refused later.
      n = std::min<int64_t>(n * 10 + (line[i++] - '0'), int64_t(1) << 40);  // far past any coordinate
    }
    v[k] = negative ? -n : n;
  }
  return true;
}

}  // namespace

bool ParseTextRegion(std::string_view bytes, std::u16string_view path, RegionData& out) {
  // The tag is the first line, or the whole input when it has no newline.
  size_t pos = bytes.find('\n');
  const std::string_view tag = bytes.substr(0, pos);
  if (bytes.empty()) {
    CZ_LOG_FAILURE(u"CRegion::LoadFromFile, Can't read file tag!");
    return false;
  }
  // Only the first nine bytes are compared, so a trailing '\r' or extra words after the tag are
  // accepted.
  if (tag.substr(0, 9) != "txtregion") {
    CZ_LOG_FAILURE(u"CRegion::LoadFromFile, file tag not equal!");
    return false;
  }
  std::vector<KzRect> entries;
  while (pos != std::string_view::npos) {
    const size_t start = pos + 1;
    pos = bytes.find('\n', start);
    int64_t v[4];
    // Lines that are not four numbers are skipped rather than refused. This covers blank lines and
    // the empty piece after a final newline.
    if (!ParseFourInts(bytes.substr(start, pos == std::string_view::npos ? pos : pos - start), v)) continue;
    // Each line is x,y,w,h turned into edges: "10,20,30,40" gives 10,20-40,60. The clamp only
    // makes the cast defined, since any value it would change fails the InRange test below. A
    // negative w makes right < left, which is refused.
    const KzRect r{int32_t(std::clamp<int64_t>(v[0], INT32_MIN, INT32_MAX)),
                   int32_t(std::clamp<int64_t>(v[1], INT32_MIN, INT32_MAX)),
                   int32_t(std::clamp<int64_t>(v[0] + v[2], INT32_MIN, INT32_MAX)),
                   int32_t(std::clamp<int64_t>(v[1] + v[3], INT32_MIN, INT32_MAX))};
    if (!InRange(v[0]) || !InRange(v[1]) || !InRange(v[0] + v[2]) || !InRange(v[1] + v[3]) || !RectAcceptable(r)) {
      CZ_LOG_FAILURE(u"CRegion::LoadFromFile, bad rectangle in region data: %s!", std::u16string(path));
      return false;
    }
    // The check runs before the push, so up to 6399 lines are accepted: the bounding line plus
    // kMaxRegionRects (6398) rectangles.
    if (entries.size() > kMaxRegionRects) {
      CZ_LOG_FAILURE(u"CRegion::LoadFromFile, more than %d rects in region data: %s!", int(kMaxRegionRects),
                     std::u16string(path));
      return false;
    }
    entries.push_back(r);
  }
  // A bounding line and at least one rectangle are needed.
  if (entries.size() < 2) {
    CZ_LOG_FAILURE(u"CRegion::LoadFromFile, less than 2 rect in region data: %s!", std::u16string(path));
    return false;
  }
  out.bound = entries.front();
  out.rects.assign(entries.begin() + 1, entries.end());
  return true;
}

bool ParseBinaryRegion(std::string_view bytes, std::u16string_view path, RegionData& out) {
  if (bytes.starts_with("PL")) {
    CZ_LOG_FAILURE(u"Load Region Data, file: %s holds no region data!", std::u16string(path));
    return false;
  }
  if (!bytes.starts_with("RG")) {
    CZ_LOG_FAILURE(u"Load Region Data, file: %s is not a region Data File!", std::u16string(path));
    return false;
  }
  // The size limits apply to the data after the two-byte tag: 32 to 102400 bytes.
  const std::string_view data = bytes.substr(2);
  if (data.size() < kRegionHeaderSize || data.size() > kMaxRegionDataSize) {
    CZ_LOG_FAILURE(u"Load Region Data, file: %s has %d bytes of region data!", std::u16string(path), int(data.size()));
    return false;
  }
  // The fields sit at offsets 0, 4, 8 and 12. They must read 32, type 1, a count from 0 to
  // kMaxRegionRects, and 16 × count, and the data must hold all the rectangles. Bytes after the
  // last rectangle are ignored.
  const int32_t headerSize = ReadI32(data.data()), type = ReadI32(data.data() + 4);
  const int32_t count = ReadI32(data.data() + 8), rectBytes = ReadI32(data.data() + 12);
  if (headerSize != int32_t(kRegionHeaderSize) || type != 1 || count < 0 || size_t(count) > kMaxRegionRects ||
      int64_t(count) * 16 != rectBytes || data.size() < kRegionHeaderSize + size_t(rectBytes)) {
    CZ_LOG_FAILURE(u"Load Region Data, file: %s has a damaged header (size %d, type %d, %d rects in %d bytes)!",
                   std::u16string(path), headerSize, type, count, rectBytes);
    return false;
  }
  RegionData r;
  auto rectAt = [&](size_t offset) {
    const char* p = data.data() + offset;
    return KzRect{ReadI32(p), ReadI32(p + 4), ReadI32(p + 8), ReadI32(p + 12)};
  };
  // The bound fills the header's last 16 bytes and is taken as stored; only the rectangles below
  // go through RectAcceptable.
  r.bound = rectAt(16);
  r.rects.reserve(count);
  // Rectangle i starts at 32 + 16 × i, so rectangle 2 starts at 64. A count of 0 gives an empty
  // list, which the text form would refuse.
  for (int32_t i = 0; i < count; ++i) r.rects.push_back(rectAt(kRegionHeaderSize + 16 * size_t(i)));
  for (const KzRect& rect : r.rects) {
    if (!RectAcceptable(rect)) {
      CZ_LOG_FAILURE(u"Load Region Data, file: %s has a bad rectangle!", std::u16string(path));
      return false;
    }
  }
  out = std::move(r);
  return true;
}

bool LoadRegionFile(std::u16string_view path, RegionData& out) {
  const bool text = EqualsNoCase(ExtensionOf(path), u".trg");
  std::string bytes;
  // Larger than any region the data limit admits, with room for the text form's digits.
  const Result read = ReadWholeFile(path, bytes, 16 * kMaxRegionDataSize);
  // A missing file logs as an open failure in both forms. For text, any other read failure also
  // logs that way; for binary, it falls through to the read-failure message.
  if (read == kFileNotExist || (read != kOk && text)) {
    if (text) CZ_LOG_FAILURE(u"CRegion::LoadFromFile, Open file: %s FAILED!", std::u16string(path));
    else CZ_LOG_FAILURE(u"Load Region Data, Open file: %s FAILED!", std::u16string(path));
    return false;
  }
  if (read != kOk) {
    CZ_LOG_FAILURE(u"Load Region Data, Read file: %s FAILED!", std::u16string(path));
    return false;
  }
  return text ? ParseTextRegion(bytes, path, out) : ParseBinaryRegion(bytes, path, out);
}

// Writes the header the parser expects: 32, type 1, the count, 16 × count, then the bound and each
// rectangle in host byte order. Nothing is limited here, so a region with more than
// kMaxRegionRects rectangles encodes but ParseBinaryRegion refuses it.
std::string EncodeBinaryRegion(const RegionData& region) {
  std::string out = "RG";
  WriteI32(out, int32_t(kRegionHeaderSize));
  WriteI32(out, 1);
  WriteI32(out, int32_t(region.rects.size()));
  WriteI32(out, int32_t(region.rects.size() * 16));
  auto writeRect = [&](const KzRect& r) {
    WriteI32(out, r.left), WriteI32(out, r.top), WriteI32(out, r.right), WriteI32(out, r.bottom);
  };
  writeRect(region.bound);
  for (const KzRect& r : region.rects) writeRect(r);
  return out;
}

}  // namespace cz
