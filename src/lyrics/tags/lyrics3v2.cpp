/*
 * Reads and writes the Lyrics3v2 block near an MP3 file's end. ReadTail loads at most kMaxTailSize
 * trailing bytes. Locate then works backwards from an optional ID3v1 tag, through "LYRICS200" and
 * its six-digit size, to "LYRICSBEGIN". ParseFields picks the LYR field out of the fields in
 * between. WriteLyrics runs the same locate under a file lock, builds a new block (IND and LYR
 * fields, the size, the end marker, then the kept or newly built ID3v1 tag) and splices it in
 * place of everything from the tag's start.
 */
#include "lyrics/tags/lyrics3v2.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lyrics/encoding.h"
#include "lyrics/lyrics_tag_reader.h"
#include "tags/id3v1.h"
#include "tags/song_name.h"
#include "platform/files.h"
#include "base/text.h"

namespace cz {
namespace {

constexpr std::string_view kBegin = "LYRICSBEGIN";
constexpr std::string_view kEnd = "LYRICS200";

// Decimal digits only; anything else is not a size.
bool ParseDigits(std::string_view s, uint64_t& value) {
  // value is zeroed even when parsing fails; for example "000123" gives 123 and "12a" fails.
  // Callers pass only five or six digits, so the value cannot overflow.
  value = 0;
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

// The file's last bytes: as many as a tag can span; stamp: the file they came from.
Result ReadTail(std::u16string_view path, std::string& tail, uint64_t& fileSize, FileStamp* stamp = nullptr) {
  Result r = kOk;
  const int fd = OpenRegularFile(path, r);
  if (fd < 0) return r;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r = kOpenFileFailed;
  } else {
    if (stamp) *stamp = StampOfOpenFile(fd);
    fileSize = static_cast<uint64_t>(st.st_size);
    // The cap keeps the read bounded; a small file is read whole, and Locate copes with a tail
    // shorter than a tag.
    const uint64_t n = std::min<uint64_t>(fileSize, CLyrics3v2::kMaxTailSize);
    tail.assign(n, '\0');
    // A short read counts as a failure; reading at fileSize - n makes the tail end exactly at the
    // end of the file.
    if (::pread(fd, tail.data(), n, static_cast<off_t>(fileSize - n)) != static_cast<ssize_t>(n)) r = kReadFileFailed;
  }
  ::close(fd);
  return r;
}

bool IsMpegName(std::u16string_view path) {
  for (auto ext : {u".mp3", u".mp2", u".mp1", u".mpga"})
    if (EndsWithNoCase(path, ext)) return true;
  return false;
}

// A new ID3v1 tag for a song that has none: title and artist from the lyrics' header, else from
// the file name.
std::string NewId3v1(std::u16string_view path, std::string_view lyrics, int encodingId) {
  std::u16string title, artist, album;
  CLyricsTagReader reader;
  reader.title = &title;
  reader.artist = &artist;
  reader.album = &album;
  reader.Read(lyrics, false, encodingId != 0, encodingId);
  // Only an empty title triggers the fallback, and then the artist is taken from the file name as
  // well, replacing any artist from the header.
  if (title.empty()) {
    const std::u16string name = FileNameOf(path);
    const ArtistTitle split = SplitAtSeparator(WithoutMediaExtension(name));
    title = split.title;
    artist = split.artist;
  }
  return BuildId3v1(WideToBytes(title, 0), WideToBytes(artist, 0), WideToBytes(album, 0), {}, {}, 0, 255);
}

std::string Padded(uint64_t value, int width) {
  std::string s = std::to_string(value);
  // Pads with zeros on the left and never cuts: Padded(42, 5) is "00042", while a longer number
  // keeps all its digits.
  if (s.size() < static_cast<size_t>(width)) s.insert(0, width - s.size(), '0');
  return s;
}

}  // namespace

Result CLyrics3v2::Locate(std::string_view tail, uint64_t fileSize, Location& out) {
  out = {};
  // Requires tail.size() <= fileSize, which holds for what ReadTail returns.
  const uint64_t base = fileSize - tail.size();  // file offset of tail[0]
  uint64_t t = 0;
  if (tail.size() >= kId3v1Size && tail.substr(tail.size() - kId3v1Size, 3) == "TAG") {
    t = kId3v1Size;
    out.hasId3v1 = true;
  }
  // With no tag, begin and end both mark where a new block goes: before the ID3v1 tag, or at the
  // end of the file.
  out.end = out.begin = fileSize - t;
  // 15 is the six size digits plus the nine bytes of "LYRICS200".
  if (tail.size() < t + 15 || tail.substr(tail.size() - t - kEnd.size(), kEnd.size()) != kEnd) return kNoLyrics3v2Tag;
  uint64_t size = 0;
  if (!ParseDigits(tail.substr(tail.size() - t - 15, 6), size)) return kInvalidLyrics3v2;
  // The size counts from "LYRICSBEGIN" up to the size digits, so it must at least hold that marker
  // and must fit in the tail. Example: with fileSize 5000, the whole file in the tail, an ID3v1
  // tag (t = 128) and size 40, the block starts at 5000 - 128 - 15 - 40 = 4817.
  if (size < kBegin.size() || size + t + 15 > tail.size()) return kInvalidLyrics3v2;
  const size_t at = tail.size() - t - 15 - size;
  if (tail.substr(at, kBegin.size()) != kBegin) return kInvalidLyrics3v2;
  out.begin = base + at;
  out.present = true;
  return kOk;
}

Result CLyrics3v2::ParseFields(std::string_view fields, std::string& out) {
  out.clear();
  while (!fields.empty()) {
    uint64_t size = 0;
    if (fields.size() < 8 || !ParseDigits(fields.substr(3, 5), size) || size > fields.size() - 8)
      return kInvalidLyrics3v2;
    if (fields.substr(0, 3) == "LYR") out.assign(fields.substr(8, size));
    fields.remove_prefix(8 + size);
  }
  return kOk;
}

Result CLyrics3v2::ReadLyrics(std::u16string_view path, std::string& out) {
  out.clear();
  std::string tail;
  uint64_t fileSize = 0;
  if (const Result r = ReadTail(path, tail, fileSize); r != kOk) return r;
  Location loc;
  if (const Result r = Locate(tail, fileSize, loc); r != kOk) return r;
  const uint64_t base = fileSize - tail.size();
  // The fields run from just after "LYRICSBEGIN" to just before the six size digits.
  const size_t fieldsAt = loc.begin - base + kBegin.size();
  const size_t fieldsEnd = loc.end - base - 15;
  return ParseFields(std::string_view(tail).substr(fieldsAt, fieldsEnd - fieldsAt), out);
}

Result CLyrics3v2::WriteLyrics(std::u16string_view path, std::string_view lyrics, int encodingId) {
  // Other writers of the song's tags wait until this one has replaced the file.
  FileReplaceLock lock;
  if (const Result r = lock.Lock(path); r != kOk) {
    if (r == kFileNotExist) SetLastErrorText(std::u16string(path) + u": " + U16(std::strerror(ENOENT)));
    return kLastErrorText;
  }
  std::string tail;
  uint64_t fileSize = 0;
  FileStamp stamp;
  if (const Result r = ReadTail(path, tail, fileSize, &stamp); r != kOk) {
    // errno may be zero after some failures, so EIO stands in for the message then.
    SetLastErrorText(std::u16string(path) + u": " + U16(std::strerror(errno ? errno : EIO)));
    return kLastErrorText;
  }
  // The five-digit LYR size is the reason for the limit.
  if (lyrics.size() > kMaxLyricsSize) {
    SetLastErrorText(u"The lyrics are too long for a Lyrics3v2 tag: " + IntToText(static_cast<int64_t>(lyrics.size())) +
                     u" bytes, at most 99999 fit. Nothing was written.");
    return kLastErrorText;
  }
  Location loc;
  const Result found = Locate(tail, fileSize, loc);
  // kNoLyrics3v2Tag is not an error here; loc.begin then marks where the new block goes.
  if (found == kInvalidLyrics3v2) return found;
  // A file without a tag gets one only if its extension names MPEG audio.
  if (!loc.present && !IsMpegName(path)) return kFileNotSupported;
  const std::string id3v1 =
      loc.hasId3v1 ? std::string(tail.substr(tail.size() - kId3v1Size)) : NewId3v1(path, lyrics, encodingId);
  std::string block;
  block.reserve(lyrics.size() + 30 + 15 + kId3v1Size);
  block += kBegin;
  // This is an IND field with a size of 3 and its three data bytes, followed by the name of the
  // LYR field; the field's five-digit size comes next.
  block += "IND00003110LYR";
  block += Padded(lyrics.size(), 5);
  block += lyrics;
  // The 30 is "LYRICSBEGIN" (11), the IND field (11) and the LYR name with its size (8). For 100
  // bytes of lyrics this writes "000130".
  block += Padded(lyrics.size() + 30, 6);
  block += kEnd;
  block += id3v1;
  const uint64_t base = fileSize - tail.size();
  // If the file from loc.begin to its end already equals the new block, the file is left
  // untouched. The loc.begin >= base check keeps substr inside the tail.
  if (loc.begin >= base && std::string_view(tail).substr(loc.begin - base) == block) return kOk;  // no change
  // The file keeps its bytes before loc.begin and the rest is replaced by block, so an old tag and
  // the old ID3v1 tail are both superseded.
  const FilePiece pieces[] = {{{}, 0, loc.begin}, {block}};
  const Result r = ReplaceFileSpliced(path, pieces, 0644, &stamp);
  // kLastErrorText passes through with its text set; any other failure becomes kWriteFileFailed.
  return r == kOk || r == kLastErrorText ? r : kWriteFileFailed;
}

}  // namespace cz
