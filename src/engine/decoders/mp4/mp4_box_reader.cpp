/*
 * Reads the structure of an MP4 or QuickTime file. Mp4File::Open steps over the top-level boxes by
 * their headers, loads only the moov box into memory and hands it to Mp4Parser, which fills the
 * tracks and the tags. Reads of the loaded bytes go through Bytes, whose reads fail rather than
 * pass the end, and BoxWalk, which stops at the first box claiming more than its parent holds.
 * Each track's sample tables become a file offset and size per sample, from which ReadSample
 * reads, while SampleDuration, SampleTime and SampleAtTime answer from the run-length time table.
 */
#include "engine/decoders/mp4/mp4_box_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/text.h"

namespace cz::engine {
namespace {

// Packs four characters big-endian, the order a box type has in the file, so it compares directly
// with a U32 read; being constexpr it can serve as a case label.
constexpr uint32_t Code(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 | uint8_t(s[3]);
}
constexpr int kMaxDepth = 16;
constexpr uint32_t kMaxSamples = 1u << 24;  // over 100 hours of AAC at 44.1 kHz
// A limit in bytes, not characters: a tag's UTF-8 value is cut to this length before conversion.
constexpr size_t kMaxTagChars = 4096;

// A view of bytes whose reads never pass its end: a short read answers false.
class Bytes {
 public:
  Bytes(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  size_t Size() const { return n_; }
  const uint8_t* Data() const { return p_; }
  bool U8(size_t at, uint32_t& v) const {
    if (at >= n_) return false;
    v = p_[at];
    return true;
  }
  bool U16(size_t at, uint32_t& v) const {
    // Ruling out n_ < 2 first lets the test be written as at > n_ - 2, which can't wrap around the
    // way at + 2 could.
    if (n_ < 2 || at > n_ - 2) return false;
    v = uint32_t(p_[at]) << 8 | p_[at + 1];
    return true;
  }
  bool U32(size_t at, uint32_t& v) const {
    if (n_ < 4 || at > n_ - 4) return false;
    v = uint32_t(p_[at]) << 24 | uint32_t(p_[at + 1]) << 16 | uint32_t(p_[at + 2]) << 8 | p_[at + 3];
    return true;
  }
  bool U64(size_t at, uint64_t& v) const {
    uint32_t hi, lo;
    if (!U32(at, hi) || !U32(at + 4, lo)) return false;
    v = uint64_t(hi) << 32 | lo;
    return true;
  }
  Bytes Sub(size_t at, size_t n) const {
    // A start past the end gives an empty view and a length past the end is cut to what remains,
    // so Sub never reaches beyond its parent.
    if (at > n_) return {p_, 0};
    return {p_ + at, std::min(n, n_ - at)};
  }

 private:
  const uint8_t* p_;
  size_t n_;
};

// header is 8, or 16 when a 64-bit size follows the type; body excludes it.
struct Box {
  uint32_t type = 0;
  size_t header = 0;
  Bytes body{nullptr, 0};
};

// The boxes inside a region, one after another; a box that claims more than the region ends it.
class BoxWalk {
 public:
  explicit BoxWalk(Bytes region) : r_(region) {}
  bool Next(Box& box) {
    uint32_t size32 = 0, type = 0;
    if (!r_.U32(at_, size32) || !r_.U32(at_ + 4, type)) return false;
    uint64_t size = size32;
    size_t header = 8;
    // Size 1 means a 64-bit size follows the type; size 0 means the box fills the rest of the
    // region.
    if (size32 == 1) {
      if (!r_.U64(at_ + 8, size)) return false;
      header = 16;
    } else if (size32 == 0) {
      size = r_.Size() - at_;  // runs to the end of its parent
    }
    // Checked before at_ moves, so the walk stays inside the region; as each box is at least its
    // 8-byte header, at_ always advances. Example: a box at 90 claiming 20 bytes in a 100-byte
    // region ends the walk.
    if (size < header || size > r_.Size() - at_) return false;
    box.type = type;
    box.header = header;
    box.body = r_.Sub(at_ + header, size_t(size) - header);
    at_ += size_t(size);
    return true;
  }

 private:
  Bytes r_;
  size_t at_ = 0;
};

// Only the first child of that type counts, and a malformed box before it ends the search with
// false.
bool FindChild(Bytes region, uint32_t type, Box& out) {
  BoxWalk walk(region);
  Box b;
  while (walk.Next(b))
    if (b.type == type) {
      out = b;
      return true;
    }
  return false;
}

// An MPEG-4 descriptor's length: up to four bytes of seven bits each.
bool DescriptorLength(Bytes d, size_t& at, uint32_t& len) {
  // A set top bit means another byte follows. Example: 0x81 0x10 gives 1·128 + 16 = 144. After
  // four bytes the length stands even if the last still has its top bit set; at is left past the
  // length bytes.
  len = 0;
  for (int i = 0; i < 4; ++i) {
    uint32_t b;
    if (!d.U8(at++, b)) return false;
    len = len << 7 | (b & 0x7f);
    if (!(b & 0x80)) return true;
  }
  return true;
}

// esds: ES descriptor -> decoder configuration (object type) -> decoder-specific information.
void ParseEsds(Bytes esds, Mp4Track& t) {
  size_t at = 4;  // version and flags
  uint32_t tag, len;
  // Each stage checks its descriptor tag, 3, then 4, then 5; on any mismatch or short read the
  // track keeps whatever was set so far.
  if (!esds.U8(at++, tag) || tag != 3 || !DescriptorLength(esds, at, len)) return;
  uint32_t flags;
  // The flags byte follows the 16-bit ES id; its bits 0x80, 0x40 and 0x20 announce a 2-byte
  // dependency id, a length-prefixed URL and a 2-byte OCR id, skipped in that order.
  if (!esds.U8(at + 2, flags)) return;
  at += 3;
  if (flags & 0x80) at += 2;
  if (flags & 0x40) {
    uint32_t urlLen;
    if (!esds.U8(at, urlLen)) return;
    at += 1 + urlLen;
  }
  if (flags & 0x20) at += 2;
  if (!esds.U8(at++, tag) || tag != 4 || !DescriptorLength(esds, at, len)) return;
  uint32_t objectType;
  if (!esds.U8(at, objectType)) return;
  t.objectType = uint8_t(objectType);
  // Past the object type: a stream type byte, a 3-byte buffer size and two 32-bit bit rates, 13
  // bytes before the decoder-specific descriptor.
  at += 13;
  if (!esds.U8(at++, tag) || tag != 5 || !DescriptorLength(esds, at, len)) return;
  // The decoder configuration is copied only when all len bytes lie inside the box.
  if (at > esds.Size() || len > esds.Size() - at) return;
  t.decoderConfig.assign(esds.Data() + at, esds.Data() + at + len);
}

void ParseStsd(Bytes stsd, Mp4Track& t) {
  uint32_t count;
  // Only the first sample entry is read, whatever count says; entries begin after version, flags
  // and count, and Sub cuts the length to what remains.
  if (!stsd.U32(4, count) || count == 0) return;
  BoxWalk walk(stsd.Sub(8, stsd.Size()));
  Box entry;
  if (!walk.Next(entry)) return;
  t.sampleEntry = entry.type;
  if (entry.type != Code("mp4a")) return;
  // Audio sample entry: 28 bytes, 16 or 36 more for the QuickTime sound description versions 1 and 2.
  uint32_t version = 0;
  // The sound version follows 6 reserved bytes and the 2-byte data reference index.
  if (!entry.body.U16(8, version)) return;
  const size_t fixed = version == 1 ? 44 : version == 2 ? 64 : 28;
  Box esds;
  if (FindChild(entry.body.Sub(fixed, entry.body.Size()), Code("esds"), esds)) ParseEsds(esds.body, t);
}

struct SampleTables {
  Bytes stts{nullptr, 0}, stsc{nullptr, 0}, stsz{nullptr, 0}, chunks{nullptr, 0};
  bool wideChunks = false;
};

// Lays the samples out in the file from the chunk offsets, samples-per-chunk runs and sizes.
bool BuildSamples(const SampleTables& st, int64_t fileSize, Mp4Track& t) {
  uint32_t fixedSize, count;
  if (!st.stsz.U32(4, fixedSize) || !st.stsz.U32(8, count)) return false;
  // The count is bounded by kMaxSamples and by the file's size in bytes, which limits the arrays
  // allocated below.
  if (count > kMaxSamples || count > uint64_t(fileSize)) return false;
  // With fixedSize 0 every sample has a 4-byte entry after the 12-byte head; a successful read at
  // 8 means the box has 12 bytes, so the subtraction can't wrap.
  if (fixedSize == 0 && uint64_t(count) * 4 > st.stsz.Size() - 12) return false;
  t.sampleCount = count;
  t.sizes.resize(count);
  for (uint32_t i = 0; i < count; ++i)
    if (fixedSize) t.sizes[i] = fixedSize;
    else st.stsz.U32(12 + size_t(i) * 4, t.sizes[i]);

  uint32_t entries;
  if (!st.stts.U32(4, entries) || uint64_t(entries) * 8 > st.stts.Size() - 8) return false;
  uint64_t timed = 0;
  // Runs are clipped so the table names no more than count samples. Example: count 100 with runs
  // (60, 1024), (60, 1024) keeps (60, 1024), (40, 1024); empty runs are dropped.
  for (uint32_t i = 0; i < entries && timed < count; ++i) {
    uint32_t n = 0, delta = 0;
    st.stts.U32(8 + size_t(i) * 8, n);
    st.stts.U32(12 + size_t(i) * 8, delta);
    n = uint32_t(std::min<uint64_t>(n, count - timed));
    if (n) t.timeToSample.emplace_back(n, delta);
    timed += n;
  }

  uint32_t chunkCount;
  const size_t width = st.wideChunks ? 8 : 4;
  if (!st.chunks.U32(4, chunkCount) || uint64_t(chunkCount) * width > st.chunks.Size() - 8) return false;
  uint32_t runs;
  if (!st.stsc.U32(4, runs) || uint64_t(runs) * 12 > st.stsc.Size() - 8) return false;
  t.offsets.resize(count);
  uint32_t sample = 0;
  for (uint32_t r = 0; r < runs && sample < count; ++r) {
    // Chunks count from 1. A run covers chunks from first up to the next run's first; the last run
    // reaches the last chunk, for which chunkCount + 1 marks the end.
    uint32_t first = 0, perChunk = 0, nextFirst = chunkCount + 1;
    st.stsc.U32(8 + size_t(r) * 12, first);
    st.stsc.U32(12 + size_t(r) * 12, perChunk);
    if (r + 1 < runs) st.stsc.U32(20 + size_t(r) * 12, nextFirst);
    // A run naming no existing chunk rejects the whole track.
    if (first == 0 || first > chunkCount) return false;
    nextFirst = std::min(nextFirst, chunkCount + 1);
    for (uint32_t c = first; c < nextFirst && sample < count; ++c) {
      uint64_t offset = 0;
      if (st.wideChunks) {
        st.chunks.U64(8 + size_t(c - 1) * 8, offset);
      } else {
        uint32_t o32 = 0;
        st.chunks.U32(8 + size_t(c - 1) * 4, o32);
        offset = o32;
      }
      // Samples of a chunk lie back to back, so each offset is the chunk's offset plus the sizes
      // before it. Example: a chunk at 5,000 with sizes 300 and 310 gives offsets 5,000 and 5,300.
      for (uint32_t s = 0; s < perChunk && sample < count; ++s) {
        t.offsets[sample] = offset;
        offset += t.sizes[sample];
        ++sample;
      }
    }
  }
  // Samples no chunk holds can't be read: the track ends before them.
  t.sampleCount = sample;
  t.offsets.resize(sample);
  t.sizes.resize(sample);
  return true;
}

// A track without mdia, minf or stbl, or whose tables BuildSamples rejects, is not added; tkhd,
// mdhd and hdlr only fill fields when found, leaving the defaults otherwise.
void ParseTrack(Bytes trak, int64_t fileSize, std::vector<Mp4Track>& tracks) {
  Mp4Track t;
  Box tkhd, mdia, mdhd, hdlr, minf, stbl, b;
  if (FindChild(trak, Code("tkhd"), tkhd)) {
    uint32_t version = 0;
    // The ID follows version/flags and two times, 4 bytes each in version 0 and 8 in version 1:
    // offset 12 or 20.
    if (tkhd.body.U8(0, version)) tkhd.body.U32(version == 1 ? 20 : 12, t.trackId);
  }
  if (!FindChild(trak, Code("mdia"), mdia)) return;
  if (FindChild(mdia.body, Code("mdhd"), mdhd)) {
    uint32_t version = 0;
    mdhd.body.U8(0, version);
    // Version 1 has 8-byte times, putting the timescale at 20 and a 64-bit duration at 24; version
    // 0 has them at 12 and 16.
    if (version == 1) {
      mdhd.body.U32(20, t.timescale);
      mdhd.body.U64(24, t.duration);
    } else {
      uint32_t d32 = 0;
      mdhd.body.U32(12, t.timescale);
      mdhd.body.U32(16, d32);
      t.duration = d32 == 0xffffffffu ? 0 : d32;  // all ones: unknown
    }
  }
  uint32_t handler = 0;
  // The handler type follows version/flags and a 4-byte field.
  if (FindChild(mdia.body, Code("hdlr"), hdlr)) hdlr.body.U32(8, handler);
  t.isSound = handler == Code("soun");
  if (!FindChild(mdia.body, Code("minf"), minf) || !FindChild(minf.body, Code("stbl"), stbl)) return;
  SampleTables st;
  BoxWalk walk(stbl.body);
  // Tables may come in any order; a later stco or co64 replaces an earlier one and sets the offset
  // width with it.
  while (walk.Next(b)) {
    if (b.type == Code("stsd")) ParseStsd(b.body, t);
    else if (b.type == Code("stts")) st.stts = b.body;
    else if (b.type == Code("stsc")) st.stsc = b.body;
    else if (b.type == Code("stsz")) st.stsz = b.body;
    else if (b.type == Code("stco")) st.chunks = b.body, st.wideChunks = false;
    else if (b.type == Code("co64")) st.chunks = b.body, st.wideChunks = true;
  }
  if (!BuildSamples(st, fileSize, t)) return;
  tracks.push_back(std::move(t));
}

std::u16string TagText(Bytes value) {
  const std::string_view utf8(reinterpret_cast<const char*>(value.Data()), std::min(value.Size(), kMaxTagChars));
  return Utf8ToUtf16(utf8);
}

// The old numeric genres of iTunes: the ID3v1 list, counted from 1.
const char* GenreName(uint32_t id) {
  static const char* const kNames[] = {"Blues",
                                       "Classic Rock",
                                       "Country",
                                       "Dance",
                                       "Disco",
                                       "Funk",
                                       "Grunge",
                                       "Hip-Hop",
                                       "Jazz",
                                       "Metal",
                                       "New Age",
                                       "Oldies",
                                       "Other",
                                       "Pop",
                                       "R&B",
                                       "Rap",
                                       "Reggae",
                                       "Rock",
                                       "Techno",
                                       "Industrial",
                                       "Alternative",
                                       "Ska",
                                       "Death Metal",
                                       "Pranks",
                                       "Soundtrack",
                                       "Euro-Techno",
                                       "Ambient",
                                       "Trip-Hop",
                                       "Vocal",
                                       "Jazz+Funk",
                                       "Fusion",
                                       "Trance",
                                       "Classical",
                                       "Instrumental",
                                       "Acid",
                                       "House",
                                       "Game",
                                       "Sound Clip",
                                       "Gospel",
                                       "Noise",
                                       "AlternRock",
                                       "Bass",
                                       "Soul",
                                       "Punk",
                                       "Space",
                                       "Meditative",
                                       "Instrumental Pop",
                                       "Instrumental Rock",
                                       "Ethnic",
                                       "Gothic",
                                       "Darkwave",
                                       "Techno-Industrial",
                                       "Electronic",
                                       "Pop-Folk",
                                       "Eurodance",
                                       "Dream",
                                       "Southern Rock",
                                       "Comedy",
                                       "Cult",
                                       "Gangsta",
                                       "Top 40",
                                       "Christian Rap",
                                       "Pop/Funk",
                                       "Jungle",
                                       "Native American",
                                       "Cabaret",
                                       "New Wave",
                                       "Psychadelic",
                                       "Rave",
                                       "Showtunes",
                                       "Trailer",
                                       "Lo-Fi",
                                       "Tribal",
                                       "Acid Punk",
                                       "Acid Jazz",
                                       "Polka",
                                       "Retro",
                                       "Musical",
                                       "Rock & Roll",
                                       "Hard Rock"};
  // Id 1 gives the first name; 0 and ids past the list give nullptr.
  return id >= 1 && id <= std::size(kNames) ? kNames[id - 1] : nullptr;
}

void ParseIlst(Bytes ilst, Mp4Tags& tags) {
  BoxWalk walk(ilst);
  Box item, data;
  while (walk.Next(item)) {
    // The value starts 8 bytes into the data body; items with no data child, or one too short for
    // those 8 bytes, are skipped.
    if (!FindChild(item.body, Code("data"), data) || data.body.Size() < 8) continue;
    const Bytes value = data.body.Sub(8, data.body.Size());
    switch (item.type) {
      case Code("\xa9nam"):
        tags.title = TagText(value);
        break;
      // The literal is split because a hex escape takes every hex digit after it: written
      // together, the leading a, d or c of these codes would join the escape, whereas n and g in
      // the unsplit codes are not hex digits.
      case Code(
          "\xa9"
          "ART"):
        tags.artist = TagText(value);
        break;
      case Code(
          "\xa9"
          "alb"):
        tags.album = TagText(value);
        break;
      case Code(
          "\xa9"
          "day"):
        tags.date = TagText(value);
        break;
      case Code(
          "\xa9"
          "cmt"):
        tags.comment = TagText(value);
        break;
      case Code("\xa9gen"):
        tags.genre = TagText(value);
        break;
      case Code("gnre"): {
        uint32_t id;
        // A number outside the list leaves the genre as it was.
        if (value.U16(0, id))
          if (const char* name = GenreName(id)) tags.genre = Utf8ToUtf16(name);
        break;
      }
      case Code("trkn"):
        // The track number is the 16-bit value after two leading bytes; a shorter value leaves
        // track unchanged.
        value.U16(2, tags.track);
        break;
      default:
        break;
    }
  }
}

// meta is a full box in MP4 files but a plain container in QuickTime ones.
void ParseMeta(Bytes meta, Mp4Tags& tags) {
  // In a plain container the first child's type sits at 4, so hdlr there means there is no version
  // and flags to skip; otherwise those 4 bytes are skipped.
  uint32_t probe = 0;
  meta.U32(4, probe);
  const Bytes children = probe == Code("hdlr") ? meta : meta.Sub(4, meta.Size());
  Box ilst;
  if (FindChild(children, Code("ilst"), ilst)) ParseIlst(ilst.body, tags);
}

}  // namespace

struct Mp4Parser {
  // Tags from udta/meta and from a meta directly in moov are parsed in file order, so fields found
  // later replace those found earlier.
  static void Movie(Bytes moov, Mp4File& f) {
    BoxWalk walk(moov);
    Box b, meta;
    while (walk.Next(b)) {
      if (b.type == Code("trak")) ParseTrack(b.body, f.fileSize_, f.tracks_);
      else if (b.type == Code("udta") && FindChild(b.body, Code("meta"), meta)) ParseMeta(meta.body, f.tags_);
      else if (b.type == Code("meta")) ParseMeta(b.body, f.tags_);
    }
  }
};

Result Mp4File::Open(IMediaInput& input) {
  tracks_.clear();
  tags_ = {};
  // Fewer than 8 bytes can't hold a single box header.
  if (input.GetFileSize(fileSize_) != kOk || fileSize_ < 8) return kFailed;
  // Walk the top-level boxes by their headers alone; only moov is loaded.
  int64_t at = 0;
  bool sawFtyp = false;
  while (at <= fileSize_ - 8) {
    uint8_t h[16];
    if (input.SeekTo(at, IMediaInput::kFromStart) != kOk || input.Read(h, 8) != 8) return kFailed;
    // The view spans the whole 16-byte buffer, whose last 8 bytes are filled only when the size
    // field is 1.
    const Bytes hb(h, 16);
    uint32_t size32, type;
    hb.U32(0, size32);
    hb.U32(4, type);
    uint64_t size = size32, header = 8;
    if (size32 == 1) {
      if (input.Read(h + 8, 8) != 8) return kFailed;
      hb.U64(8, size);
      header = 16;
    } else if (size32 == 0) {
      size = uint64_t(fileSize_ - at);
    }
    if (size < header || size > uint64_t(fileSize_ - at)) break;  // a torn tail: keep what came before
    // Only the first box's type is checked; later boxes other than moov are stepped over.
    if (at == 0 && type != Code("ftyp")) return kFailed;
    sawFtyp = true;
    if (type == Code("moov")) {
      // Bounds the allocation below when moov declares a huge size.
      if (size - header > kMaxMovieBytes) return kFailed;
      std::vector<uint8_t> body(size - header);
      if (input.Read(body.data(), body.size()) != body.size()) return kFailed;
      // Only the first moov is parsed, and Open reports kOk even if no track came out of it.
      Mp4Parser::Movie(Bytes(body.data(), body.size()), *this);
      return kOk;
    }
    at += int64_t(size);
  }
  (void)sawFtyp;
  // The end, or a box that claims more than the file holds, came before any moov.
  return kFailed;
}

bool Mp4File::ReadSample(IMediaInput& input, const Mp4Track& t, uint32_t k, std::vector<uint8_t>& out,
                         uint32_t& duration) const {
  if (k >= t.sampleCount) return false;
  const uint64_t offset = t.offsets[k], size = t.sizes[k];
  // Subtracting from fileSize_ rather than adding to offset keeps the bounds test from
  // overflowing.
  if (offset > uint64_t(fileSize_) || size > uint64_t(fileSize_) - offset) return false;
  out.resize(size);
  // Samples mostly follow one another: a seek would throw the input's read buffer away each time.
  if (input.Tell() != int64_t(offset) && input.SeekTo(int64_t(offset), IMediaInput::kFromStart) != kOk) return false;
  if (size && input.Read(out.data(), size) != size) return false;
  duration = SampleDuration(t, k);
  return true;
}

// Walks the runs to the one holding k. Example: runs (60, 1024), (40, 2048) and k = 70 give 2048;
// a k past the table gives 0.
uint32_t Mp4File::SampleDuration(const Mp4Track& t, uint32_t k) {
  uint64_t first = 0;
  for (const auto& [n, delta] : t.timeToSample) {
    if (k < first + n) return delta;
    first += n;
  }
  return 0;
}

// With the same runs, k = 70 gives 60·1024 + 10·2048 = 81,920; a k past the table gives the
// table's total time.
uint64_t Mp4File::SampleTime(const Mp4Track& t, uint32_t k) {
  uint64_t first = 0, time = 0;
  for (const auto& [n, delta] : t.timeToSample) {
    if (k < first + n) return time + uint64_t(k - first) * delta;
    first += n;
    time += uint64_t(n) * delta;
  }
  return time;
}

// With the same runs, time 81,920 gives 60 + (81,920 − 61,440) / 2048 = 70. Runs with delta 0 add
// their samples but are never chosen; a time past the table gives the last sample, or 0 for an
// empty track.
uint32_t Mp4File::SampleAtTime(const Mp4Track& t, uint64_t time) {
  uint64_t sample = 0, start = 0;
  for (const auto& [n, delta] : t.timeToSample) {
    const uint64_t span = uint64_t(n) * delta;
    // The time table may name more samples than the chunks hold.
    if (delta && time < start + span)
      return uint32_t(std::min<uint64_t>(sample + (time - start) / delta, t.sampleCount ? t.sampleCount - 1 : 0));
    sample += n;
    start += span;
  }
  return t.sampleCount ? t.sampleCount - 1 : 0;
}

}  // namespace cz::engine
