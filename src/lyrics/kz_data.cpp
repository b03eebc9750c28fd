/*
 * Holds one lyrics document: its header fields, its lines, and where they were loaded from.
 * fileOrder_ owns every line in file order, while timed_ points to just the lyric lines ordered by
 * begin time; the insertion and removal methods keep the two in step. Load picks between a lyrics
 * file, read through a parser chosen by extension, and lyrics embedded in the song, which go
 * through a process-wide handler installed by SetEmbeddedLyrics. Save writes only what changed:
 * the whole file after a content change, else a patch of the header. modifiedBits_ and
 * savedOffset_ record how the document differs from the stored copy.
 */
#include "lyrics/kz_data.h"

#include <algorithm>
#include <atomic>
#include <list>
#include <map>
#include <unordered_map>

#include "lyrics/encoding.h"
#include "lyrics/lrc_parser.h"
#include "lyrics/lyrics_entities.h"
#include "lyrics/lyrics_tag_reader.h"
#include "lyrics/snc_parser.h"
#include "lyrics/srt_parser.h"
#include "lyrics/text_file_parser.h"
#include "platform/files.h"
#include "base/text.h"
#include "runtime/log.h"

namespace cz {
namespace {

// Installed again by every loader that needs it, from any thread.
std::atomic<IEmbeddedLyrics*> g_embedded{nullptr};

// These three kinds are read and written by the embedded handler, never by a file parser.
bool IsEmbeddedKind(int kind) { return kind == kSourceId3Sylt || kind == kSourceId3Uslt || kind == kSourceLyrics3v2; }

}  // namespace

// Clear supplies every default, so construction and reuse start from the same state.
CKzData::CKzData() { Clear(); }
CKzData::~CKzData() = default;
CKzData::CKzData(CKzData&&) noexcept = default;
CKzData& CKzData::operator=(CKzData&&) noexcept = default;

void CKzData::SetEmbeddedLyrics(IEmbeddedLyrics* handler) { g_embedded = handler; }

int CKzData::ClassifyLyricsUrl(std::u16string_view url) {
  constexpr std::u16string_view kScheme = u"song://";
  if (url.empty()) return kSourceNone;
  if (!StartsWithNoCase(url, kScheme)) return kSourceFile;
  const auto rest = url.substr(kScheme.size());
  if (StartsWithNoCase(rest, u"lyrics3v2")) return kSourceLyrics3v2;
  if (StartsWithNoCase(rest, u"id3v2/sylt/")) return kSourceId3Sylt;
  if (StartsWithNoCase(rest, u"id3v2/uslt/")) return kSourceId3Uslt;
  return kSourceUnknownSong;
}

// songLength_ is not reset here, so the value Load sets survives the Clear inside OpenFile.
void CKzData::Clear() {
  ClearLines();
  title_.clear();
  artist_.clear();
  album_.clear();
  author_.clear();
  encodingName_.clear();
  lyricsUrl_.clear();
  songPath_.clear();
  offset_ = savedOffset_ = position_ = 0;
  format_ = kFormatLrc;
  loadedFormat_ = kFormatNone;
  sourceKind_ = kSourceFile;
  textForm_ = codePageId_ = 0;
  modifiedBits_ = 0;
  wordTimed_ = 0;
  droppedOnRead_ = 0;
  loaded_ = false;
  lyricsInfo_ = {u"Lyrics was Saved by Cadenzo.", u"eng", true};
}

// Stored even when zero, so a clean read replaces an earlier count.
void CKzData::NoteDroppedOnRead(size_t nuls) {
  droppedOnRead_ = nuls;
  if (nuls != 0)
    CZ_LOG_FAILURE(u"Lyrics %s: %d NUL characters were dropped; the text after them was read.", lyricsUrl_,
                   static_cast<int64_t>(nuls));
}

// Only the lines go; header fields and the encoding stay, which LoadText and the SRT retry rely
// on.
void CKzData::ClearLines() {
  ClearDisplayRows();
  timed_.clear();
  fileOrder_.clear();
  currentLineCache_ = 0;
  entitiesDecoded_ = false;
}

Result CKzData::Load(std::u16string_view songPath, int32_t songLength, std::u16string_view lyricsUrl,
                     bool forceEncoding, int encodingId) {
  // Set before loading, because OpenFile's Clear leaves it untouched.
  songLength_ = songLength;
  const std::u16string url(lyricsUrl);
  const std::u16string song(songPath);
  const int kind = ClassifyLyricsUrl(url);
  Result r;
  if (IsEmbeddedKind(kind)) {
    IEmbeddedLyrics* embedded = g_embedded.load();
    // Without an installed handler, embedded lyrics fail with kFileNotSupported.
    r = embedded ? embedded->Load(*this, kind, song, url, forceEncoding, encodingId) : kFileNotSupported;
  } else {
    r = OpenFile(url, forceEncoding, encodingId);
  }
  // These are stored after the load, because OpenFile clears them. A failed load still keeps the
  // song and URL for Reload.
  songPath_ = song;
  lyricsUrl_ = url;
  sourceKind_ = kind;
  savedOffset_ = offset_;
  loaded_ = r == kOk;
  // Entities are decoded once per set of lines; ClearLines resets the flag that guards this.
  DecodeEntities();
  return r;
}

Result CKzData::Reload(bool forceEncoding, int encodingId) {
  const std::u16string song = songPath_, url = lyricsUrl_;
  return Load(song, songLength_, url, forceEncoding, encodingId);
}

Result CKzData::OpenFile(std::u16string_view pathView, bool forceEncoding, int encodingId) {
  const std::u16string path(pathView);
  Clear();
  if (ClassifyLyricsUrl(path) != kSourceFile) return kFileNotSupported;
  const std::u16string ext = ExtensionOf(path);
  std::unique_ptr<CLyricsParser> reader;
  // .lrc and .txt both go to the LRC parser and .srt to the SRT parser; any other extension is
  // refused before anything is read.
  const bool lrc = EqualsNoCaseAscii(U8(ext), ".lrc") || EqualsNoCaseAscii(U8(ext), ".txt");
  if (lrc) reader = std::make_unique<CLrcParser>(*this);
  else if (EqualsNoCaseAscii(U8(ext), ".srt")) reader = std::make_unique<CSrtParser>(*this);
  else return kFileNotSupported;

  // The parser is built on this document and Load takes no path, so the path must be in place
  // first.
  lyricsUrl_ = path;
  // A forced encoding is stored before parsing so that the parser reads with it.
  if (forceEncoding) SetEncodingId(encodingId);
  Result r = reader->Load(forceEncoding);
  textForm_ = reader->GetTextForm();
  // A failed SRT read is retried as LRC. The lines it left are dropped, and the forced encoding is
  // applied again.
  if (r != kOk && !lrc) {
    ClearLines();
    if (forceEncoding) SetEncodingId(encodingId);
    reader = std::make_unique<CLrcParser>(*this);
    r = reader->Load(forceEncoding);
    textForm_ = reader->GetTextForm();
  }
  // The format is recorded only on success; otherwise Clear's values remain.
  if (r == kOk) loadedFormat_ = format_ = reader->GetFormat();
  savedOffset_ = offset_;
  modifiedBits_ = 0;
  sourceKind_ = kSourceFile;
  loaded_ = r == kOk;
  DecodeEntities();
  // Cached widths are cleared so the new text is measured again.
  ResetTextWidths();
  return r;
}

// Parses bytes already in memory with the LRC parser. On failure it returns early, leaving loaded_
// and the formats unchanged.
Result CKzData::LoadText(std::string_view bytes, bool fileMode, bool isUtf16, bool forceEncoding, int encodingId,
                         LegacyPages pages) {
  ClearLines();
  if (forceEncoding) SetEncodingId(encodingId);
  CLrcParser parser(*this);
  const Result r = parser.ParseText(forceEncoding, bytes, fileMode, isUtf16, pages);
  if (r != kOk) return r;
  textForm_ = parser.GetTextForm();
  loadedFormat_ = format_ = parser.GetFormat();
  savedOffset_ = offset_;
  loaded_ = true;
  DecodeEntities();
  ResetTextWidths();
  return kOk;
}

Result CKzData::Save() {
  // Unloaded documents fail, and an unmodified document returns kOk without writing anything.
  if (!loaded_) return kFailed;
  if (!IsModified()) return kOk;
  if (IsEmbeddedKind(sourceKind_)) {
    IEmbeddedLyrics* embedded = g_embedded.load();
    const Result r = embedded ? embedded->Save(*this, sourceKind_) : kFileNotSupported;
    // Only a successful embedded save clears the modified bits, so a failed one can be retried.
    if (r == kOk) {
      modifiedBits_ = 0;
      savedOffset_ = offset_;
    }
    return r;
  }
  // A content change rewrites the whole file in its current text form; otherwise only the changed
  // header fields are patched.
  if (modifiedBits_ & kModifiedContent) return SaveAs(lyricsUrl_, textForm_);
  return SaveHeaderPatch();
}

Result CKzData::SaveHeaderPatch() {
  LyricsHeaderPatch patch;
  if (modifiedBits_ & kModifiedTitle) patch.title = title_;
  if (modifiedBits_ & kModifiedArtist) patch.artist = artist_;
  if (modifiedBits_ & kModifiedAlbum) patch.album = album_;
  if (modifiedBits_ & kModifiedAuthor) patch.author = author_;
  if (modifiedBits_ & kModifiedEncoding) patch.encodingName = encodingName_;
  // The offset is included whenever it differs from the saved one. For example, saved 0 and now
  // 250 gives patch.offset = 250.
  if (offset_ != savedOffset_) patch.offset = offset_;
  Result r;
  if (format_ == kFormatLrc) {
    r = CLyricsTagReader::PatchLrcFile(lyricsUrl_, patch);
  } else {
    // Plain-text headers have no place for an offset or an author: saving them would lose them.
    if (patch.offset || patch.author) {
      // Nothing is written and the bits stay set, so the same changes can still be saved as LRC.
      SetLastErrorText(lyricsUrl_ + u": only LRC lyrics keep an offset or an author; nothing was saved.");
      return kLastErrorText;
    }
    r = CLyricsTagReader::PatchTextFile(lyricsUrl_, patch);
  }
  if (r != kOk) return r;
  modifiedBits_ = 0;
  savedOffset_ = offset_;
  return kOk;
}

// The writer follows the target's extension, not the loaded format: .lrc, .txt and .snc can be
// written, and .srt cannot.
Result CKzData::SaveAs(std::u16string_view pathView, int textForm) {
  if (!loaded_) return kNoLyricsOpened;
  const std::u16string path(pathView);
  const std::string ext = U8(ExtensionOf(path));
  std::unique_ptr<CLyricsParser> writer;
  if (EqualsNoCaseAscii(ext, ".lrc")) writer = std::make_unique<CLrcParser>(*this);
  else if (EqualsNoCaseAscii(ext, ".txt")) writer = std::make_unique<CTextFileParser>(*this);
  else if (EqualsNoCaseAscii(ext, ".snc")) writer = std::make_unique<CSncParser>(*this);
  else return kUnknownLyricsType;
  const Result r = writer->Save(path, textForm);
  if (r != kOk) return r;
  savedOffset_ = offset_;
  modifiedBits_ = 0;
  textForm_ = textForm;
  lyricsUrl_ = path;
  // After success the document points to the new file in the chosen text form, and it counts as
  // unmodified.
  sourceKind_ = kSourceFile;  // the lyrics now live in that file
  return kOk;
}

void CKzData::SetModified(uint32_t bits) {
  // For embedded lyrics every change replaces the bits and also marks content. For files the bits
  // accumulate until a save clears them.
  if (IsEmbeddedKind(sourceKind_)) modifiedBits_ = bits | kModifiedContent;
  else modifiedBits_ |= bits;
}

// The name is kept as given while the id comes from the lookup. "UTF-8" gives 15 and keeps
// "UTF-8"; an unknown name gives 0.
void CKzData::SetEncodingName(std::u16string_view name) {
  encodingName_ = name;
  codePageId_ = EncodingIndexByName(name);
}

void CKzData::SetEncodingId(int id) {
  // Out-of-range ids give row 0, whose name is empty.
  const EncodingRow& row = EncodingById(id);
  codePageId_ = row.id;
  encodingName_ = row.name;
}

void CKzData::Serialize(std::u16string& out, int format, bool withHeader) const {
  // The parsers are built on a non-const document. Any format other than kFormatLrc is serialized
  // as plain text.
  auto& self = const_cast<CKzData&>(*this);
  if (format == kFormatLrc) CLrcParser(self).Serialize(out, withHeader);
  else CTextFileParser(self).Serialize(out, withHeader);
}

LyricsLine* CKzData::GetLine(int index) const {
  // Indexes timed_, the lyric lines in time order; out of range gives null.
  if (index < 0 || index >= static_cast<int>(timed_.size())) return nullptr;
  return timed_[index];
}

void CKzData::InsertLineByTime(std::unique_ptr<LyricsLine> line) {
  for (auto& f : line->fragments) f.cachedWidth = 0;
  // Lines that are not lyrics have no place in time order and go to the end of the file order.
  if (line->kind != kLineLyric) {
    fileOrder_.push_back(std::move(line));
    return;
  }
  // Editing can leave the list out of order, so this is a scan, not a binary search.
  size_t index = 0;
  while (index < timed_.size() && timed_[index]->begin <= line->begin) ++index;
  LyricsLine* raw = line.get();
  if (index == timed_.size()) {
    timed_.push_back(raw);
    fileOrder_.push_back(std::move(line));
    return;
  }
  // In file order the new line goes just before the timed line that now follows it.
  LyricsLine* later = timed_[index];
  timed_.insert(timed_.begin() + index, raw);
  auto at = std::find_if(fileOrder_.begin(), fileOrder_.end(), [&](const auto& p) { return p.get() == later; });
  fileOrder_.insert(at, std::move(line));
}

void CKzData::InsertLinesByTime(std::vector<std::unique_ptr<LyricsLine>> lines) {
  // Lines that arrive in time order after the last one are simply appended.
  int32_t last = timed_.empty() ? INT32_MIN : timed_.back()->begin;
  bool inOrder = true;
  for (const auto& l : lines) {
    if (l->kind != kLineLyric) continue;
    if (l->begin < last) {
      inOrder = false;
      break;
    }
    last = l->begin;
  }
  // A sorted timed_ is required for plain appending, and also for the indexed path's placement to
  // match InsertLineByTime.
  const bool sorted = std::is_sorted(timed_.begin(), timed_.end(),
                                     [](const LyricsLine* a, const LyricsLine* b) { return a->begin < b->begin; });
  // If timed_ is unsorted, each line is placed by InsertLineByTime. If it is sorted and the new
  // lines continue in order, they are appended. Otherwise the indexed path below runs.
  if (!sorted || inOrder) {
    for (auto& l : lines) {
      if (sorted) {
        for (auto& f : l->fragments) f.cachedWidth = 0;
        if (l->kind == kLineLyric) timed_.push_back(l.get());
        fileOrder_.push_back(std::move(l));
      } else {
        InsertLineByTime(std::move(l));
      }
    }
    return;
  }
  // Out of order: the same placement as one insertion after another, through an ordered index of
  // the timed lines and a linked file order.
  using Order = std::list<std::unique_ptr<LyricsLine>>;
  // A std::list gives stable iterators and cheap insertion in the middle; where maps each line to
  // its node.
  Order order;
  std::unordered_map<const LyricsLine*, Order::iterator> where;
  for (auto& l : fileOrder_) {
    order.push_back(std::move(l));
    where[order.back().get()] = std::prev(order.end());
  }
  std::multimap<int32_t, LyricsLine*> byBegin;
  // The hint at the end suits timed_, which is known to be sorted here.
  for (LyricsLine* l : timed_) byBegin.emplace_hint(byBegin.end(), l->begin, l);
  for (auto& l : lines) {
    for (auto& f : l->fragments) f.cachedWidth = 0;
    if (l->kind != kLineLyric) {
      order.push_back(std::move(l));
      continue;
    }
    LyricsLine* raw = l.get();
    // upper_bound finds the first line beginning later than raw, which is the same line
    // InsertLineByTime's scan stops at. raw goes before it in file order, or at the end when there
    // is none.
    auto later = byBegin.upper_bound(raw->begin);
    auto at = order.end();
    if (later != byBegin.end())
      if (auto w = where.find(later->second); w != where.end()) at = w->second;
    where[raw] = order.insert(at, std::move(l));
    // A multimap places an equal key after those already present, which keeps equal times in
    // insertion order.
    byBegin.emplace(raw->begin, raw);
  }
  // Both vectors are rebuilt from the index and the list, keeping the time order and the file
  // order.
  timed_.clear();
  for (auto& [begin, l] : byBegin) timed_.push_back(l);
  fileOrder_.clear();
  for (auto& l : order) fileOrder_.push_back(std::move(l));
}

// Appends without regard to time; timed_ stays sorted only if the caller adds lines in time order.
void CKzData::AppendLine(std::unique_ptr<LyricsLine> line) {
  if (line->kind == kLineLyric) timed_.push_back(line.get());
  fileOrder_.push_back(std::move(line));
}

// Removal is by timed index, so only lyric lines can be removed. Erasing the owning pointer
// destroys the line.
void CKzData::RemoveLine(int index) {
  if (index < 0 || index >= static_cast<int>(timed_.size())) return;
  LyricsLine* line = timed_[index];
  timed_.erase(timed_.begin() + index);
  auto at = std::find_if(fileOrder_.begin(), fileOrder_.end(), [&](const auto& p) { return p.get() == line; });
  if (at != fileOrder_.end()) fileOrder_.erase(at);
}

void CKzData::ResetTextWidths() {
  for (LyricsLine* l : timed_)
    for (auto& f : l->fragments) f.cachedWidth = 0;
  // Display rows cache widths too and are cleared with the timed lines.
  for (LyricsLine* l : displayRows_)
    for (auto& f : l->fragments) f.cachedWidth = 0;
}

void CKzData::DecodeEntities() {
  // The flag keeps a second call from decoding already decoded text.
  if (entitiesDecoded_) return;
  entitiesDecoded_ = true;
  for (LyricsLine* l : timed_)
    for (auto& f : l->fragments) DecodeLyricsEntities(f.text);
}

void CKzData::AddDisplayRow(std::unique_ptr<LyricsLine> row) {
  // displayOwned_ owns each row, and displayRows_ keeps the raw pointer that ResetTextWidths
  // walks.
  displayRows_.push_back(row.get());
  displayOwned_.push_back(std::move(row));
}

}  // namespace cz
