// The server's index of lyrics files behind one small interface, so the embedded SQLite index and
// the PostgreSQL one shared by several servers answer the same searches.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cz {

// One lyrics file under the served folder.
struct IndexedLyrics {
  std::string path;  // relative to the root, '/'-separated, the file system's bytes
  std::u16string artist, title, album;
  std::u16string encoding;  // the character set its text was read with ("" for the system's)
  int64_t size = 0;
  int64_t mtime = 0;       // seconds
  int32_t timeLength = 0;  // seconds, the last time stamp of the lyrics

  bool operator==(const IndexedLyrics&) const = default;
};

// What a search looks for: keys made by SearchKey; an empty key is not looked at.
struct IndexQuery {
  std::string titleKey, artistKey;  // UTF-8
  size_t limit = 500;
};

class ILyricsIndex {
 public:
  virtual ~ILyricsIndex() = default;
  // Replaces the whole index in one transaction: readers see the old set or the new one.
  virtual bool ReplaceAll(const std::vector<IndexedLyrics>& files, std::string& error) = 0;
  // Files whose title key contains titleKey (when given) and whose artist key contains artistKey
  // (when given; with a title it only ranks), closest lengths first, at most limit.
  virtual bool Find(const IndexQuery& query, std::vector<IndexedLyrics>& out, std::string& error) = 0;
  virtual size_t Count() = 0;
};

// The key a name is indexed and looked up by: its counting characters (the local search's name
// rules), ASCII letters in lower case, digits dropped unless the name has nothing else. UTF-8.
std::string SearchKey(std::u16string_view name);
// A LIKE pattern (no escape character) matching texts that contain key.
std::string ContainsPattern(const std::string& key);

// "sqlite:PATH" (or a plain path) or "postgresql://..." / "postgres://..." / "host=... dbname=..."
// for a PostgreSQL connection string. Null with error filled when the index can't be opened.
std::unique_ptr<ILyricsIndex> OpenLyricsIndex(const std::string& where, std::string& error);

}  // namespace cz
