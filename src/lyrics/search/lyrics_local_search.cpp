/*
 * Finds a song's lyrics address without the network, in a fixed order: the stored association,
 * lyrics in the song's tags, same-named files, then scored scans of the song's folder, the
 * download folder and the user's folders. The candidates of one search gather in a CandidateList,
 * and the best one above a threshold wins. Folders and associations are loaded by Init and kept in
 * memory; only Associate and the Save methods write them back.
 */
#include "lyrics/search/lyrics_local_search.h"

#include <set>

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "lyrics/tags/embedded_lyrics.h"
#include "lyrics/tags/id3v2_lyrics_tag.h"
#include "lyrics/tags/lyrics3v2.h"
#include "tags/song_name.h"
#include "platform/files.h"
#include "base/text.h"
#include "settings/settings_keys.h"

namespace cz {
namespace {

constexpr int kSyltScore = 95;
constexpr int kUsltScore = 50;
constexpr int kLyrics3v2Score = 95;
constexpr int kSameNameLrcScore = 90;
constexpr int kSameNameTextScore = 60;
// Embedded lyrics win at once only above 59: a SYLT or Lyrics3v2 entry (95) does, a USLT entry
// (50) alone does not.
constexpr int kEmbeddedThreshold = 59;
// A candidate from the folder step needs more than 32 to be taken; a scanned file needs more than
// 10 to be listed at all.
constexpr int kFileThreshold = 32;
constexpr int kAddThreshold = 10;

std::u16string FolderKey(int index) { return u"LyricFolder" + IntToText(index); }
std::u16string SubKey(int index) { return u"IncluedSub" + IntToText(index); }

std::u16string WithSlash(std::u16string_view folder) {
  std::u16string s(folder);
  if (!s.empty() && s.back() != u'/') s.push_back(u'/');
  return s;
}

// The song's namesake with another extension, looked up without regard to case.
std::optional<std::u16string> Namesake(std::u16string_view songPath, std::u16string_view extension) {
  if (songPath.empty()) return std::nullopt;
  const std::u16string name = FileNameOf(songPath);
  const size_t dot = name.rfind(u'.');
  // The base name drops only the last extension; a name with no dot or only a leading dot is kept
  // whole. Example: "Song.MP3" with ".lrc" looks for "Song.lrc" in any case.
  const std::u16string base = (dot == std::u16string::npos || dot == 0 ? name : name.substr(0, dot));
  std::u16string folder = FolderOf(songPath);
  auto found = FindNoCase(folder.empty() ? u"." : folder, base + std::u16string(extension));
  if (!found || !FileExists(*found)) return std::nullopt;
  return folder.empty() ? base + std::u16string(extension) : *found;
}

// Folders already scanned in one search, so that links never lead round in a loop.
struct ScanState {
  std::set<int64_t> seen;
};

void Scan(std::u16string_view folder, const SongName& song, CandidateList& list, bool recursive, ScanState& state) {
  const std::u16string base = WithSlash(folder);
  // A folder whose inode was already seen is skipped, which stops link loops; the set lives for
  // one ScanFolder call only.
  if (!state.seen.insert(StampOf(base.empty() ? u"." : base).inode).second) return;
  for (const auto& e : ListFolder(base.empty() ? u"." : base)) {
    if (e.isFolder) {
      if (recursive) Scan(base + e.name, song, list, true, state);
      continue;
    }
    const LyricsFileType type = LyricsFileTypeOf(e.name);
    if (type == kLyricsOther) continue;
    // The type check guarantees an extension, so the last dot is found; only the stem is scored.
    const std::u16string_view stem = std::u16string_view(e.name).substr(0, e.name.rfind(u'.'));
    const int score = ScoreFile(stem, song, type);
    if (score > kAddThreshold) AddCandidate(list, {{}, base + e.name, score});
  }
}

}  // namespace

void CLyricsLocalSearch::Init() {
  LoadFolders();
  LoadAssociations();
}

void CLyricsLocalSearch::LoadFolders() {
  folders_.clear();
  CProfile& settings = AppSettings();
  for (int i = 0;; ++i) {
    std::u16string path = settings.GetString(keys::kFolders, FolderKey(i), u"");
    // Entries are read from index 0 up to the first empty path, so a gap ends the list.
    if (path.empty()) break;
    folders_.push_back({settings.GetInt(keys::kFolders, SubKey(i), 0), std::move(path)});
  }
}

void CLyricsLocalSearch::SaveFolders() {
  CProfile& settings = AppSettings();
  for (int i = static_cast<int>(folders_.size()) - 1; i >= 0; --i) {
    settings.PutString(keys::kFolders, FolderKey(i), folders_[i].path);
    settings.PutInt(keys::kFolders, SubKey(i), folders_[i].includeSubfolders);
  }
  // The empty path after the last entry ends the list for LoadFolders, so entries left over from a
  // longer earlier list are not read back.
  settings.PutString(keys::kFolders, FolderKey(static_cast<int>(folders_.size())), u"");
}

void CLyricsLocalSearch::LoadAssociations() { LoadAssociationFile(associations_); }
Result CLyricsLocalSearch::SaveAssociations() { return SaveAssociationFile(associations_); }

Result CLyricsLocalSearch::Associate(std::u16string_view songKey, std::u16string_view address) {
  // An empty key is ignored and reported as success; nothing is stored or saved.
  if (songKey.empty()) return kOk;
  if (!FitsAssociationRecord(songKey, address)) {
    SetLastErrorText(
        u"The song's path or the lyrics address is longer than the association file holds (260 "
        u"characters); the association was not saved.");
    return kLastErrorText;
  }
  // The whole file is rewritten on every call; an empty address is stored as the no-lyrics marker.
  associations_[std::u16string(songKey)] = address;
  return SaveAssociations();
}

bool CLyricsLocalSearch::RemoveAssociation(std::u16string_view songKey) {
  // Only the in-memory map changes; SaveAssociations must be called to keep the removal.
  return associations_.erase(std::u16string(songKey)) > 0;
}

bool CLyricsLocalSearch::GetAssociation(std::u16string_view songKey, std::u16string& address) const {
  const auto it = associations_.find(std::u16string(songKey));
  if (it == associations_.end()) return false;
  // An association to a file that no longer exists is reported as absent, so FindLyrics goes on
  // searching.
  if (CKzData::ClassifyLyricsUrl(it->second) == kSourceFile && !FileExists(it->second)) return false;
  address = it->second;
  return true;
}

std::u16string CLyricsLocalSearch::SongKey(std::u16string_view songPath, std::u16string_view displayName) {
  if (!EndsWithNoCase(songPath, u".cue")) return std::u16string(songPath);
  std::u16string key(songPath);
  const std::u16string folded = FoldCase(key);
  const size_t at = folded.find(u".cue - ");
  // The text after the first ".cue - " (found in any case) is cut, ".cue" kept, and the display
  // name appended with no separator: "/m/A.cue - B.cue" with "Track 3" gives "/m/A.cueTrack 3".
  if (at != std::u16string::npos) key.resize(at + 4);
  return key + std::u16string(displayName);
}

bool CLyricsLocalSearch::IsMarkedNoLyrics(std::u16string_view songPath, std::u16string_view displayName) const {
  const auto it = associations_.find(SongKey(songPath, displayName));
  return it != associations_.end() && it->second.empty();
}

int CLyricsLocalSearch::ScoreFile(std::u16string_view fileName, const std::u16string& title, bool titleHasLetters,
                                  const std::u16string& artist, bool artistHasLetters, LyricsFileType type) {
  return cz::ScoreFile(fileName, SongName{title, artist, titleHasLetters, artistHasLetters}, type);
}

void CLyricsLocalSearch::ListEmbeddedCandidates(std::u16string_view songPath, CandidateList& list) {
  CID3v2IF tag;
  ID3v2LyricsInfo info;
  if (tag.Open(songPath, false, false) == kOk && tag.ReadLyricsHeaders(info) == kOk) {
    for (const auto& r : info.sylt) {
      // Each language gives its own address, so AddCandidate keeps one candidate per language and
      // frame kind.
      const std::u16string language = BytesToWide(r.language, kEncodingSystemDefault);
      AddCandidate(list, {u"Embedded ID3v2 synchronised lyrics, " + language, std::u16string(kSyltUrlPrefix) + language,
                          kSyltScore});
    }
    for (const auto& r : info.uslt) {
      const std::u16string language = BytesToWide(r.language, kEncodingSystemDefault);
      AddCandidate(list, {u"Embedded ID3v2 unsynchronised lyrics, " + language,
                          std::u16string(kUsltUrlPrefix) + language, kUsltScore});
    }
  }
  std::string lyrics;
  if (CLyrics3v2::ReadLyrics(songPath, lyrics) == kOk)
    AddCandidate(list, {u"Embedded Lyrics3v2 synchronised lyrics", std::u16string(kLyrics3v2Url), kLyrics3v2Score});
}

void CLyricsLocalSearch::ScanFolder(std::u16string_view folder, const SongName& song, CandidateList& list,
                                    bool recursive) {
  ScanState state;
  Scan(folder, song, list, recursive, state);
}

void CLyricsLocalSearch::SearchFolders(std::u16string_view songPath, const SongName& song, CandidateList& list) const {
  const std::u16string own = FolderOf(songPath);
  if (!own.empty()) ScanFolder(own, song, list, false);
  // Namesakes come after the scan, so when the scan already listed the same address, AddCandidate
  // keeps the scanned score, not these fixed ones.
  if (auto lrc = Namesake(songPath, u".lrc")) AddCandidate(list, {{}, *lrc, kSameNameLrcScore});
  if (auto txt = Namesake(songPath, u".txt")) AddCandidate(list, {{}, *txt, kSameNameTextScore});
  const std::u16string download = GetSettingText(AppSettings(), keys::kLyricsDownPath);
  if (!download.empty()) ScanFolder(download, song, list, true);
  for (auto it = folders_.rbegin(); it != folders_.rend(); ++it)
    ScanFolder(it->path, song, list, it->includeSubfolders != 0);
}

bool CLyricsLocalSearch::FindLyrics(std::u16string_view songPath, std::u16string_view displayName,
                                    std::u16string& address) const {
  address.clear();
  const std::u16string key = SongKey(songPath, displayName);
  // An association with an empty address means no lyrics and ends the search before any scan.
  if (const auto it = associations_.find(key); it != associations_.end() && it->second.empty()) return false;
  if (GetAssociation(key, address)) return true;

  CandidateList list;
  ListEmbeddedCandidates(songPath, list);
  if (const auto* best = BestCandidate(list, false); best && best->score > kEmbeddedThreshold) {
    address = best->address;
    return true;
  }
  // Same-named ".lrc" and then ".srt" files are taken without scoring; a ".txt" namesake is tried
  // only after the scored search fails.
  for (auto ext : {u".lrc", u".srt"}) {
    if (auto found = Namesake(songPath, ext)) {
      address = *found;
      return true;
    }
  }
  if (!displayName.empty()) {
    const auto takeBest = [&] {
      // The list still holds the embedded candidates, so a song with only a USLT frame (50, above
      // 32) can get it here unless a file scores higher.
      const auto* best = BestCandidate(list, true);
      if (!best || best->score <= kFileThreshold) return false;
      address = best->address;
      return true;
    };
    // The display name is split when it yields a title; otherwise the file name without its media
    // extension is split instead.
    const SongName fromDisplay = SplitArtistTitle(displayName);
    if (!fromDisplay.title.empty()) {
      SearchFolders(songPath, fromDisplay, list);
      if (takeBest()) return true;
    } else {
      const std::u16string fileName(WithoutMediaExtension(FileNameOf(songPath)));
      const SongName fromFile = SplitArtistTitle(fileName);
      if (!fileName.empty() && !songPath.empty()) {
        SearchFolders(songPath, fromFile, list);
        if (takeBest()) return true;
      }
    }
  }
  if (auto txt = Namesake(songPath, u".txt")) {
    address = *txt;
    return true;
  }
  return false;
}

void CLyricsLocalSearch::CollectCandidates(std::u16string_view songPath, std::u16string_view displayName,
                                           CandidateList& list) const {
  ListEmbeddedCandidates(songPath, list);
  const SongName fromDisplay = SplitArtistTitle(displayName);
  if (!fromDisplay.title.empty()) SearchFolders(songPath, fromDisplay, list);
  // The file name is tried only when nothing was found at all, embedded candidates included.
  if (list.empty() && !songPath.empty()) {
    const SongName fromFile = SplitArtistTitle(FileNameOf(songPath));
    if (!fromFile.title.empty()) SearchFolders(songPath, fromFile, list);
  }
  FillFileDescriptions(list);
}

SongLyricsOutcome LoadSongLyrics(const CLyricsLocalSearch& search, CKzData& doc, std::u16string_view songPath,
                                 std::u16string_view displayName, int32_t songLength) {
  SongLyricsOutcome out;
  InstallEmbeddedLyrics();
  doc.Clear();
  const bool marked = search.IsMarkedNoLyrics(songPath, displayName);
  std::u16string address;
  if (!marked && search.FindLyrics(songPath, displayName, address)) {
    out.loadResult = doc.Load(songPath, songLength, address, false, 0);
    if (out.loadResult == kOk) {
      out.loaded = true;
      return out;
    }
    // A failed load clears the partly loaded document and falls through to the prompt; loadResult
    // keeps the failure.
    doc.Clear();
  }
  doc.ShowSearchPrompt(displayName);
  const ArtistTitle split = SplitAtSeparator(displayName);
  // The online search is asked for only when the song is not marked, the display name has at least
  // 3 units and splits into a title; artist and title are passed unnormalised.
  if (!marked && displayName.size() >= 3 && !split.title.empty()) {
    out.startOnlineSearch = true;
    out.artist = split.artist;
    out.title = split.title;
  }
  return out;
}

}  // namespace cz
