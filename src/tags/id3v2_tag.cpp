/*
 * Reads an MP3's ID3v2 tag (versions 2 to 4) into a list of frames and writes it back by splicing
 * a rebuilt tag between the file's other bytes. Open locks the file when writable, looks for "ID3"
 * ahead of the first MPEG sync, reads the whole tag and passes it to ParseTag. ParseTag undoes
 * tag-level unsynchronisation, skips any extended header and calls ReadFrames. BuildTag serialises
 * the frames in the stored header's version. Write compares that result with oldTag_, replaces the
 * file only when they differ, then updates its offset, size and flags. Close resets this state and
 * releases the lock.
 */
#include "tags/id3v2_tag.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/text.h"

namespace cz {
namespace {

constexpr uint8_t kFlagUnsync = 0x80;
constexpr uint8_t kFlagExtHeader = 0x40;  // compression in a version-2 tag
// Honoured only in version 4 tags.
constexpr uint8_t kFlagFooter = 0x10;
// FindTagStart reads the file in pieces of this size.
constexpr size_t kFindChunk = 64 * 1024;

// Big-endian value of n bytes (1 to 4); e.g. 00 01 02 gives 258.
uint32_t ReadBe(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// Writes the low n bytes of v, high byte first; any higher bytes are dropped.
void AppendBe(std::string& out, uint32_t v, int n) {
  for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

const uint8_t* Bytes(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Closes the descriptor on every return path of Open.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads up to n bytes at offset; fewer only at the end of the file; -1 on failure.
ssize_t ReadAt(int fd, char* buffer, size_t n, uint64_t offset) {
  size_t done = 0;
  // pread may return fewer bytes than asked, so the loop goes on from where it stopped; EINTR
  // retries the same read.
  while (done < n) {
    const ssize_t r = ::pread(fd, buffer + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(done);
}

// Where "ID3" starts, searched from the start of the file until the audio begins (an MPEG frame
// sync) or the file ends. -1: no tag; -2: a read failed.
int64_t FindTagStart(int fd) {
  std::string buffer(kFindChunk, '\0');
  uint64_t pos = 0;
  while (true) {
    const ssize_t n = ReadAt(fd, buffer.data(), buffer.size(), pos);
    if (n < 0) return -2;
    const auto* b = reinterpret_cast<const uint8_t*>(buffer.data());
    const size_t len = static_cast<size_t>(n);
    const bool last = len < buffer.size();
    // The final two bytes are looked at again with the next chunk.
    const size_t end = last ? len : len - 2;
    for (size_t i = 0; i < end; ++i) {
      // The bounds check keeps a match from reading past len when the final chunk ends inside a
      // marker.
      if (i + 2 < len && b[i] == 'I' && b[i + 1] == 'D' && b[i + 2] == '3') return static_cast<int64_t>(pos + i);
      // FF followed by a byte from E0 to FE is taken as an MPEG frame sync, meaning audio began
      // before any tag.
      if (i + 1 < len && b[i] == 0xFF && b[i + 1] > 0xDF && b[i + 1] != 0xFF) return -1;
    }
    if (last) return -1;
    // pos advances by end, not len, so the two held-back bytes start the next chunk and a marker
    // split across chunks is still found.
    pos += end;
  }
}

}  // namespace

// Each byte gives its low 7 bits, high byte first, and its top bit is ignored; e.g. 00 00 02 01
// gives 2 * 128 + 1 = 257.
uint32_t ReadSynchsafe(const uint8_t* p) {
  return (uint32_t{p[0] & 0x7Fu} << 21) | (uint32_t{p[1] & 0x7Fu} << 14) | (uint32_t{p[2] & 0x7Fu} << 7) |
         (p[3] & 0x7Fu);
}

// Four bytes of 7 bits each, high first; bits above the 28th are lost.
void AppendSynchsafe(std::string& out, uint32_t v) {
  for (int shift = 21; shift >= 0; shift -= 7) out.push_back(static_cast<char>((v >> shift) & 0x7F));
}

// Each FF 00 pair becomes FF by skipping the zero, e.g. FF 00 E0 gives FF E0; a trailing FF stays.
std::string RemoveUnsynchronisation(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    if (static_cast<uint8_t>(bytes[i]) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == 0) ++i;
  }
  return out;
}

// ---- Frames ---------------------------------------------------------------------------------

void CID3v2Frame::WriteHeader(int version, std::string& out) const {
  // The id is cut or padded with spaces to 3 characters for version 2 and to 4 otherwise.
  const size_t idLength = version == 2 ? 3 : 4;
  std::string id = header.id.substr(0, idLength);
  id.resize(idLength, ' ');
  out += id;
  // The size is taken from data_, so the header always matches whatever ReplaceData stored.
  const auto size = static_cast<uint32_t>(data_.size());
  const auto& h = header;
  if (version == 2) {
    AppendBe(out, size, 3);
  } else if (version == 3) {
    AppendBe(out, size, 4);
    out.push_back(static_cast<char>((h.tagAlterPreservation ? 0x80 : 0) | (h.fileAlterPreservation ? 0x40 : 0) |
                                    (h.readOnly ? 0x20 : 0)));
    out.push_back(static_cast<char>((h.compression ? 0x80 : 0) | (h.encryption ? 0x40 : 0) | (h.grouping ? 0x20 : 0)));
  } else {
    // Version 4 frame sizes are synchsafe, version 3 sizes plain big-endian, and the flag bits sit
    // in different places.
    AppendSynchsafe(out, size);
    out.push_back(static_cast<char>((h.tagAlterPreservation ? 0x40 : 0) | (h.fileAlterPreservation ? 0x20 : 0) |
                                    (h.readOnly ? 0x10 : 0)));
    // Only version 4 has unsynchronisation and data-length flags; ReadFrames has already cleared
    // them on the plain frames it stored.
    out.push_back(static_cast<char>((h.grouping ? 0x40 : 0) | (h.compression ? 0x08 : 0) | (h.encryption ? 0x04 : 0) |
                                    (h.unsynchronisation ? 0x02 : 0) | (h.dataLengthIndicator ? 0x01 : 0)));
  }
}

void CID3v2Frame::Serialise(int version, std::string& out) const {
  WriteHeader(version, out);
  out += data_;
}

// out is a view into data_ and stays valid only while that data is unchanged.
bool CID3v2Frame::Content(int version, std::string_view& out) const {
  if (header.compression || header.encryption) return false;
  out = data_;
  // Version 4 frames lost their extra bytes when read; a version-3 group byte is still there.
  if (version == 3 && header.grouping) {
    if (out.empty()) return false;
    out.remove_prefix(1);
  }
  return true;
}

// Clears every flag that describes an encoding of the data, so Serialise writes the new bytes as
// plain content.
void CID3v2Frame::ReplaceData(std::string data) {
  data_ = std::move(data);
  header.compression = header.encryption = header.unsynchronisation = false;
  header.dataLengthIndicator = header.grouping = false;
}

// ---- The tag --------------------------------------------------------------------------------

CID3v2::~CID3v2() = default;

// Resets everything except header_ and stamp_ and unlocks; Open calls it first.
void CID3v2::Close() {
  frames_.clear();
  frameCounter_ = 0;
  oldTag_.clear();
  path_.clear();
  isNew_ = hasFooter_ = writable_ = false;
  tagOffset_ = tagSize_ = 0;
  extHeaderSize_ = 0;
  lock_.Unlock();
}

// The new frame goes last with index -1 and empty data; it lives on the heap, so the returned
// reference survives growth of frames_.
CID3v2Frame& CID3v2::AddFrame(std::string id) {
  auto frame = std::make_unique<CID3v2Frame>();
  frame->header.id = std::move(id);
  frames_.push_back(std::move(frame));
  return *frames_.back();
}

Result CID3v2::Open(std::u16string_view path, bool writable, bool createIfMissing) {
  Close();
  if (!EndsWithNoCase(path, u".mp3")) return kFileNotSupported;
  const std::string native = NativePath(path);
  if (writable)
    if (const Result r = lock_.Lock(path); r != kOk) {
      if (r == kFileNotExist) SetLastErrorText(std::u16string(path) + u": " + U16(std::strerror(ENOENT)));
      return kLastErrorText;
    }
  Result why = kOk;
  Fd fd(OpenRegularFile(path, why));
  if (why == kFileNotExist) SetLastErrorText(std::u16string(path) + u": " + U16(std::strerror(ENOENT)));
  if (fd.get() < 0) return kLastErrorText;
  struct stat st {};
  // With writable, write access is checked here, so a read-only file fails at Open instead of at
  // Write.
  if (::fstat(fd.get(), &st) != 0 || (writable && ::access(native.c_str(), W_OK) != 0)) {
    SetLastErrorText(std::u16string(path) + u": " + U16(std::strerror(errno)));
    return kLastErrorText;
  }
  path_ = path;
  writable_ = writable;
  // The stamp of the file as opened is what Write hands to ReplaceFileSpliced.
  stamp_ = StampOfOpenFile(fd.get());

  const int64_t start = FindTagStart(fd.get());
  if (start == -2) return kReadFileFailed;
  if (start < 0) {
    if (!createIfMissing) return kNoId3v2Tag;
    // No tag found: an empty version-3 header with size 0 is kept and isNew_ set, and tagOffset_
    // stays 0 from Close, so Write inserts the tag at the start.
    static constexpr uint8_t kEmpty[10] = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
    std::memcpy(header_, kEmpty, sizeof header_);
    isNew_ = true;
    return kOk;
  }
  tagOffset_ = static_cast<uint64_t>(start);
  char head[10];
  if (ReadAt(fd.get(), head, 10, tagOffset_) != 10) return kReadFileFailed;
  const auto* h = reinterpret_cast<const uint8_t*>(head);
  if (h[3] < 2 || h[3] > 4) return kUnsupportedId3v2Version;
  // Header, synchsafe body size and a 10-byte footer when a version 4 tag flags one; e.g. size
  // bytes 00 00 02 01 give 10 + 257 = 267.
  const uint64_t total = 10 + uint64_t{ReadSynchsafe(h + 6)} + ((h[5] & kFlagFooter) && h[3] == 4 ? 10 : 0);
  // A size that runs past the file is known without reading (or allocating) it.
  if (tagOffset_ + total > static_cast<uint64_t>(st.st_size)) {
    SetLastErrorText(ResultText(kReadFileFailed) + u" " + std::u16string(path) + u": its ID3v2 tag at byte " +
                     IntToText(static_cast<int64_t>(tagOffset_)) + u" gives a size of " +
                     IntToText(static_cast<int64_t>(total)) + u" bytes, past the end of the file (" +
                     IntToText(st.st_size) + u" bytes).");
    return kLastErrorText;
  }
  std::string tag(total, '\0');
  if (ReadAt(fd.get(), tag.data(), tag.size(), tagOffset_) != static_cast<ssize_t>(total)) return kReadFileFailed;
  return ParseTag(tag);
}

Result CID3v2::ParseTag(std::string_view bytes) {
  frames_.clear();
  frameCounter_ = 0;
  if (bytes.size() < 10 || bytes.substr(0, 3) != "ID3") return kNoId3v2Tag;
  std::memcpy(header_, bytes.data(), 10);
  const int version = header_[3];
  const uint8_t flags = header_[5];
  if (version < 2 || version > 4) return kUnsupportedId3v2Version;
  if (version == 2 && (flags & kFlagExtHeader)) return kUnsupportedId3v2Version;  // a compressed tag
  // A size byte with its top bit set is not synchsafe, so the tag is refused.
  for (int i = 6; i < 10; ++i)
    if (header_[i] & 0x80) return kInvalidId3v2Frame;
  const uint32_t size = ReadSynchsafe(header_ + 6);
  hasFooter_ = version == 4 && (flags & kFlagFooter);
  tagSize_ = 10 + uint64_t{size} + (hasFooter_ ? 10 : 0);
  // The bytes must hold the whole tag the header announces, footer included.
  if (bytes.size() < tagSize_) return kReadFileFailed;
  // Kept exactly as in the file, so Write can see that nothing changed.
  oldTag_.assign(bytes.substr(0, tagSize_));
  std::string body(bytes.substr(10, size));
  // Versions 2 and 3 unsynchronise the whole body; version 4 does it per frame, which ReadFrames
  // undoes.
  if ((flags & kFlagUnsync) && version < 4) body = RemoveUnsynchronisation(body);
  extHeaderSize_ = 0;
  if (flags & kFlagExtHeader) {
    if (body.size() < 4) return kInvalidId3v2Frame;
    const uint8_t* p = Bytes(body);
    // Version 3 counts the bytes after the size field, version 4 the whole extended header.
    const uint64_t ext = version == 3 ? 4 + uint64_t{ReadBe(p, 4)} : ReadSynchsafe(p);
    // The extended header's size is taken after unsynchronisation is undone; below 6 bytes or
    // beyond the body, the tag is refused.
    if (ext < 6 || ext > body.size()) return kInvalidId3v2Frame;
    extHeaderSize_ = static_cast<uint32_t>(ext);
  }
  // The frames start after the extended header, which is not kept.
  return ReadFrames(std::string_view(body).substr(extHeaderSize_));
}

Result CID3v2::ReadFrames(std::string_view body) {
  const int version = header_[3];
  // In version 4 the tag's unsync flag marks every frame as unsynchronised.
  const bool tagUnsync = version == 4 && (header_[5] & kFlagUnsync);
  const size_t headerSize = version == 2 ? 6 : 10;
  size_t pos = 0;
  // Frames end at the end of the body or at a zero byte, where padding begins.
  while (pos + headerSize <= body.size() && body[pos] != 0) {
    const uint8_t* p = Bytes(body) + pos;
    auto frame = std::make_unique<CID3v2Frame>();
    ID3v2FrameHeader& h = frame->header;
    h.id.assign(body.substr(pos, version == 2 ? 3 : 4));
    uint32_t size;
    if (version == 2) {
      size = ReadBe(p + 3, 3);
    } else if (version == 3) {
      size = ReadBe(p + 4, 4);
      h.tagAlterPreservation = p[8] & 0x80;
      h.fileAlterPreservation = p[8] & 0x40;
      h.readOnly = p[8] & 0x20;
      h.compression = p[9] & 0x80;
      h.encryption = p[9] & 0x40;
      h.grouping = p[9] & 0x20;
    } else {
      size = ReadSynchsafe(p + 4);
      h.tagAlterPreservation = p[8] & 0x40;
      h.fileAlterPreservation = p[8] & 0x20;
      h.readOnly = p[8] & 0x10;
      h.grouping = p[9] & 0x40;
      h.compression = p[9] & 0x08;
      h.encryption = p[9] & 0x04;
      h.unsynchronisation = (p[9] & 0x02) || tagUnsync;
      h.dataLengthIndicator = p[9] & 0x01;
    }
    // Comparing against the remaining bytes, instead of adding size to pos, keeps a huge size from
    // wrapping around; the loop condition keeps the subtraction from going below zero.
    if (size > body.size() - pos - headerSize) return kInvalidId3v2Frame;
    std::string_view data = body.substr(pos + headerSize, size);
    pos += headerSize + size;
    if (version == 4 && !h.compression && !h.encryption) {
      // Plain frames are kept plain: the tag is written without these layers.
      if (h.grouping) {
        if (data.empty()) return kInvalidId3v2Frame;
        data.remove_prefix(1);
      }
      if (h.dataLengthIndicator) {
        if (data.size() < 4) return kInvalidId3v2Frame;
        data.remove_prefix(4);
      }
      frame->data_ = h.unsynchronisation ? RemoveUnsynchronisation(data) : std::string(data);
      h.grouping = h.unsynchronisation = h.dataLengthIndicator = false;
    } else {
      // Compressed or encrypted version 4 frames, and every version 2 and 3 frame, keep their
      // bytes and flags as read.
      frame->data_.assign(data);
    }
    // Counts frames from 0 in reading order.
    h.index = frameCounter_++;
    frames_.push_back(std::move(frame));
  }
  return kOk;
}

std::string CID3v2::BuildTag() const {
  const int version = header_[3];
  std::string frames;
  for (const auto& f : frames_) f->Serialise(version, frames);
  const uint64_t footer = hasFooter_ ? 10 : 0;
  // A new tag has no old size to keep.
  const uint64_t old = isNew_ ? 0 : tagSize_;
  uint64_t size = 10 + frames.size() + footer;
  // Without a footer, a tag that grows is rounded with room to spare, e.g. 1100 bytes gives (1100
  // + 1024) / 512 * 512 = 2048, and one that shrinks keeps its old size with zero padding; tags
  // with a footer get their exact size.
  if (old < size && !hasFooter_) size = (size + 1024) / 512 * 512;
  else if (size < old && !hasFooter_) size = old;
  std::string tag = "ID3";
  tag.push_back(static_cast<char>(version));
  // The revision byte is copied from the header as read.
  tag.push_back(static_cast<char>(header_[4]));
  // Unsynchronisation was undone and the extended header left out; version 2 knows no other flag.
  const uint8_t flags = version == 2 ? 0 : header_[5] & ~(kFlagUnsync | kFlagExtHeader);
  tag.push_back(static_cast<char>(flags));
  // A size past kMaxTagSize is written as kMaxTagSize + 1, whose low 28 bits are zero; Write
  // refuses such a tag before it touches the file.
  AppendSynchsafe(tag, static_cast<uint32_t>(std::min<uint64_t>(size - 10 - footer, kMaxTagSize + 1ull)));
  tag += frames;
  // Zero padding fills up to size, and the footer comes after it.
  tag.resize(size - footer, '\0');
  if (hasFooter_) {
    // The footer is "3DI" followed by the header's version, revision, flags and size bytes, copied
    // from positions 3 to 9.
    tag += "3DI";
    tag.append(tag, 3, 7);
  }
  return tag;
}

Result CID3v2::Write() {
  if (!writable_ || path_.empty()) return kWriteFileFailed;
  const std::string tag = BuildTag();
  if (tag.size() - 10 - (hasFooter_ ? 10 : 0) > kMaxTagSize) {
    SetLastErrorText(u"The ID3v2 tag would be larger than the 256 MB it can hold; nothing was written.");
    return kLastErrorText;
  }
  // An unchanged tag writes nothing.
  if (!isNew_ && tag == oldTag_) return kOk;
  const uint64_t oldSize = isNew_ ? 0 : tagSize_;
  const auto fileSize = static_cast<uint64_t>(stamp_.size);
  // An old tag that reaches past the stamped file size refuses the write.
  if (tagOffset_ + oldSize > fileSize) return kReadFileFailed;
  // The bytes before the tag, the new tag, then the bytes after the old tag's end up to the
  // stamped size.
  const FilePiece pieces[] = {
      {{}, 0, tagOffset_},
      {tag},
      {{}, tagOffset_ + oldSize, fileSize - tagOffset_ - oldSize},
  };
  if (const Result r = ReplaceFileSpliced(path_, pieces, 0644, &stamp_); r != kOk)
    return r == kLastErrorText ? r : kWriteFileFailed;
  oldTag_ = tag;
  tagSize_ = tag.size();
  isNew_ = false;
  extHeaderSize_ = 0;
  // The object now describes the new file: no longer new, no extended header, the flags as
  // written; a second Write without changes does nothing.
  header_[5] = static_cast<uint8_t>(tag[5]);
  stamp_ = StampOf(path_);
  return kOk;
}

}  // namespace cz
