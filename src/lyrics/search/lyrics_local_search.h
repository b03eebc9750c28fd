// CLyricsLocalSearch: the address of a song's lyrics without the network: the association file,
// lyrics embedded in the song, and lyrics files next to it, in the download folder and in the
// user's lyrics folders, scored by how well their names match the song.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lyrics/search/association_file.h"
#include "lyrics/search/lyrics_candidates.h"
#include "lyrics/search/name_match.h"
#include "base/result.h"

namespace cz {

class CKzData;

struct LyricsFolder {
  int includeSubfolders = 0;
  std::u16string path;
};

class CLyricsLocalSearch {
 public:
  virtual ~CLyricsLocalSearch() = default;

  void Init();  // LoadFolders, then LoadAssociations
  void LoadFolders();
  void SaveFolders();
  void LoadAssociations();
  Result SaveAssociations();

  // Remembers the address (empty: the song has no lyrics) and rewrites the file. A key or address
  // longer than a record holds is refused with a message and nothing changes.
  Result Associate(std::u16string_view songKey, std::u16string_view address);
  bool RemoveAssociation(std::u16string_view songKey);
  // True when there is an association whose address can be used: not a file, or an existing one.
  bool GetAssociation(std::u16string_view songKey, std::u16string& address) const;
  static std::u16string SongKey(std::u16string_view songPath, std::u16string_view displayName);
  bool IsMarkedNoLyrics(std::u16string_view songPath, std::u16string_view displayName) const;

  bool FindLyrics(std::u16string_view songPath, std::u16string_view displayName, std::u16string& address) const;
  void CollectCandidates(std::u16string_view songPath, std::u16string_view displayName, CandidateList& list) const;

  // What the song's tags hold: the ID3v2 lyrics frames (".mp3" files) and the Lyrics3v2 tag.
  static void ListEmbeddedCandidates(std::u16string_view songPath, CandidateList& list);
  // The folders for one artist and title: the song's own, its ".lrc" and ".txt" namesakes, the
  // download folder and the lyrics folders (last to first).
  void SearchFolders(std::u16string_view songPath, const SongName& song, CandidateList& list) const;
  static void ScanFolder(std::u16string_view folder, const SongName& song, CandidateList& list, bool recursive);

  static int ScoreFile(std::u16string_view fileName, const std::u16string& title, bool titleHasLetters,
                       const std::u16string& artist, bool artistHasLetters, LyricsFileType type);

  std::vector<LyricsFolder>& Folders() { return folders_; }
  const AssociationMap& Associations() const { return associations_; }

 private:
  std::vector<LyricsFolder> folders_;
  AssociationMap associations_;
};

// The song-start sequence: the lyrics found are loaded into doc; otherwise the search prompt is
// shown and, when the display name allows it, the online search is asked for.
struct SongLyricsOutcome {
  bool loaded = false;
  Result loadResult = kOk;  // of a found address that failed to load
  bool startOnlineSearch = false;
  std::u16string artist, title;  // for the online search
};
SongLyricsOutcome LoadSongLyrics(const CLyricsLocalSearch& search, CKzData& doc, std::u16string_view songPath,
                                 std::u16string_view displayName, int32_t songLength);

}  // namespace cz
