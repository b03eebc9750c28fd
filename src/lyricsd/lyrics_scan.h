// Walking the served folder: every lyrics file (LRC, TXT, SRT, SNC) with its artist, title and
// album from its header tags, else from its file name split the way the local search splits names.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "lyricsd/lyrics_index.h"

namespace cz {

struct ScanLimits {
  size_t maxFiles = 1000000;
  int64_t maxFileSize = 1 << 20;  // what a client downloads at most
  int maxDepth = 64;
};

// Symbolic links are not followed (what they point at may lie outside the root); unreadable
// folders and files are skipped. Entries are in path order.
std::vector<IndexedLyrics> ScanLyricsFolder(const std::string& root, const ScanLimits& limits = {});

// One file's entry from its bytes (the header tags) and its relative path (the names).
IndexedLyrics DescribeLyrics(const std::string& relativePath, std::string_view bytes);

// A name from the file system as text: UTF-8 when it is, else the system's code page.
std::u16string DisplayName(std::string_view bytes);
// The last element of a relative path, as text.
std::u16string DisplayFileName(std::string_view relativePath);

bool IsServedLyricsName(std::string_view name);  // by extension, without regard to case

}  // namespace cz
