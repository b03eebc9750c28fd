// CKzData: the lyrics document of the playing song, with its time tags, header fields and the
// knowledge of where the lyrics came from and how to write them back.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lyrics/lyrics_line.h"
#include "lyrics/text_measurer.h"
#include "platform/codepage.h"  // LegacyPages
#include "base/result.h"

namespace cz {

class CKzData;

enum LyricsSourceKind : int {
  kSourceNone = 0,
  kSourceUnknownSong = 2,  // a "song://" address nobody knows
  kSourceFile = 4,
  kSourceId3Sylt = 8,
  kSourceId3Uslt = 16,
  kSourceLyrics3v2 = 32,
};

enum LyricsFormat : int { kFormatNone = 0, kFormatText = 2, kFormatLrc = 4 };

enum ModifiedBit : uint32_t {
  kModifiedTitle = 0x01,
  kModifiedArtist = 0x02,
  kModifiedAlbum = 0x04,
  kModifiedEncoding = 0x08,
  kModifiedAuthor = 0x10,
  kModifiedContent = 0x40,
};

struct LyricsInfo {
  std::u16string description;
  std::u16string language;
  bool linePerEntry = true;  // each tag entry holds one whole line
};

// Lyrics inside the song's tags (ID3v2 SYLT/USLT, Lyrics3v2) are read and written by an
// implementation registered here; without one those addresses are not supported.
class IEmbeddedLyrics {
 public:
  virtual ~IEmbeddedLyrics() = default;
  virtual Result Load(CKzData& doc, int sourceKind, std::u16string_view songPath, std::u16string_view lyricsUrl,
                      bool forceEncoding, int encodingId) = 0;
  virtual Result Save(CKzData& doc, int sourceKind) = 0;
};

class CKzData {
 public:
  using LineList = std::vector<LyricsLine*>;

  CKzData();
  ~CKzData();
  CKzData(const CKzData&) = delete;
  CKzData& operator=(const CKzData&) = delete;
  // A document read on another thread is handed over whole; the lines themselves do not move.
  CKzData(CKzData&&) noexcept;
  CKzData& operator=(CKzData&&) noexcept;

  static void SetEmbeddedLyrics(IEmbeddedLyrics* handler);  // not owned; null removes
  // The kind of a lyrics address (kSource...), "song://" and its kind compared without case.
  static int ClassifyLyricsUrl(std::u16string_view url);

  // ---- Loading and saving
  void Clear();
  Result Load(std::u16string_view songPath, int32_t songLength, std::u16string_view lyricsUrl, bool forceEncoding,
              int encodingId);
  Result Reload(bool forceEncoding, int encodingId);
  Result OpenFile(std::u16string_view path, bool forceEncoding, int encodingId);
  // LRC or plain text in memory: bytes (code page or UTF-8 with or without mark) or, with isUtf16,
  // UTF-16LE bytes. fileMode keeps untimed text as verbatim lines.
  // pages: which code pages unmarked, undeclared byte text may be recognised as (ResolveUndeclaredEncoding).
  Result LoadText(std::string_view bytes, bool fileMode, bool isUtf16, bool forceEncoding, int encodingId,
                  LegacyPages pages = LegacyPages::Any);
  Result Save();
  Result SaveAs(std::u16string_view path, int textForm);
  bool IsModified() const { return modifiedBits_ != 0 || offset_ != savedOffset_; }
  void SetModified(uint32_t bits);
  void SetEncodingName(std::u16string_view name);
  void SetEncodingId(int id);
  // LRC text for kFormatLrc, plain text for any other format.
  void Serialize(std::u16string& out, int format, bool withHeader) const;
  const std::u16string& GetLyricsPath() const { return lyricsUrl_; }

  // ---- Header fields
  const std::u16string& Title() const { return title_; }
  const std::u16string& Artist() const { return artist_; }
  const std::u16string& Album() const { return album_; }
  const std::u16string& Author() const { return author_; }
  const std::u16string& EncodingName() const { return encodingName_; }
  void SetTitle(std::u16string_view v) { title_ = v; }
  void SetArtist(std::u16string_view v) { artist_ = v; }
  void SetAlbum(std::u16string_view v) { album_ = v; }
  void SetAuthor(std::u16string_view v) { author_ = v; }
  int CodePageId() const { return codePageId_; }
  void SetCodePageId(int id) { codePageId_ = id; }
  int TextForm() const { return textForm_; }
  void SetTextForm(int form) { textForm_ = form; }
  int Format() const { return format_; }
  void SetFormat(int format) { format_ = format; }
  int LoadedFormat() const { return loadedFormat_; }
  // Characters the last read left out of the text (NUL bytes): saving the document in place would
  // write back less than was read.
  size_t DroppedOnRead() const { return droppedOnRead_; }
  int WordTimed() const { return wordTimed_; }
  void SetWordTimed(int v) { wordTimed_ = v; }
  bool IsLoaded() const { return loaded_; }
  uint32_t ModifiedBits() const { return modifiedBits_; }
  int32_t Offset() const { return offset_; }
  void SetOffset(int32_t ms) { offset_ = ms; }
  int32_t SavedOffset() const { return savedOffset_; }
  int SourceKind() const { return sourceKind_; }
  const std::u16string& SongPath() const { return songPath_; }
  int32_t SongLength() const { return songLength_; }
  void SetSongLength(int32_t ms) { songLength_ = ms; }
  LyricsInfo& Info() { return lyricsInfo_; }
  const LyricsInfo& Info() const { return lyricsInfo_; }

  // ---- Time and lines
  void SetPlayPosition(int32_t playMs) { position_ = ClampTime(int64_t{playMs} + offset_); }
  int32_t GetPosition() const { return position_; }
  int GetLineCount() const { return static_cast<int>(timed_.size()); }
  LyricsLine* GetLine(int index) const;
  const LineList& GetTimedLines() const { return timed_; }
  const LineList& GetDisplayLines() const { return displayRows_.empty() ? timed_ : displayRows_; }
  const std::vector<std::unique_ptr<LyricsLine>>& GetFileOrderLines() const { return fileOrder_; }
  int FindCurrentLine(const LineList& list);
  int32_t GetFragmentTime(int line, int fragment, bool wantBegin) const;
  void SetFragmentBegin(int line, int fragment, int32_t ms);
  void ShiftFrom(int line, int32_t deltaMs);
  void InsertLineByTime(std::unique_ptr<LyricsLine> line);
  // The same as inserting each line in turn (kind 0 by time, others appended to the file order),
  // without the cost growing with the square of the count.
  void InsertLinesByTime(std::vector<std::unique_ptr<LyricsLine>> lines);
  void AppendLine(std::unique_ptr<LyricsLine> line);
  void RemoveLine(int index);
  void ClearLines();
  void ResetTextWidths();
  void FillUnknownTimes();
  void DecodeEntities();

  // ---- Display rows and messages
  void WrapRows(ITextMeasurer& measurer, int32_t width);
  void ShowMessage(ITextMeasurer& measurer, int32_t width, std::u16string_view text);
  void ShowSearchPrompt(std::u16string_view name);
  void RemoveMessageLines();

 private:
  friend class CLrcParser;
  friend class CSrtParser;

  struct FragmentPos {
    int line = -1;
    int fragment = -1;
    bool valid() const { return line >= 0; }
  };
  LyricsFragment& At(FragmentPos p) const { return timed_[p.line]->fragments[p.fragment]; }
  FragmentPos PrevFragment(FragmentPos p) const;
  FragmentPos NextFragment(FragmentPos p) const;
  FragmentPos FirstFragment() const;
  FragmentPos LastFragment() const;
  static bool Before(FragmentPos a, FragmentPos b) {
    return a.line < b.line || (a.line == b.line && a.fragment < b.fragment);
  }
  void DistributeTimes(FragmentPos from, FragmentPos to, int32_t start, int32_t end);
  void SplitFragments(LyricsLine& line, int from, int to, int64_t start, int64_t end, bool keepFirst, bool keepLast);
  void ClearDisplayRows() {
    displayRows_.clear();
    displayOwned_.clear();
  }
  // What a reader left out of the text it read (logged when anything).
  void NoteDroppedOnRead(size_t nuls);
  void AddDisplayRow(std::unique_ptr<LyricsLine> row);
  Result SaveHeaderPatch();

  std::vector<std::unique_ptr<LyricsLine>> fileOrder_;  // owns every line of the document
  LineList timed_;
  std::vector<std::unique_ptr<LyricsLine>> displayOwned_;
  LineList displayRows_;

  std::u16string title_, artist_, album_, author_, encodingName_;
  int codePageId_ = 0;
  int textForm_ = 0;
  LyricsInfo lyricsInfo_;
  bool loaded_ = false;
  int wordTimed_ = 0;
  uint32_t modifiedBits_ = 0;
  int32_t offset_ = 0;
  int32_t savedOffset_ = 0;
  std::u16string lyricsUrl_;
  std::u16string songPath_;
  int sourceKind_ = kSourceFile;
  int loadedFormat_ = kFormatNone;
  int format_ = kFormatLrc;
  int32_t position_ = 0;
  int32_t songLength_ = -1;
  size_t droppedOnRead_ = 0;
  int currentLineCache_ = 0;
  bool entitiesDecoded_ = false;  // once per load, however many loaders ask
};

}  // namespace cz
