// The association file "KzLyrics.S2L": which lyrics the user or the downloader chose for a song.
// Records of 1040 bytes: the song key and the lyrics address, each 260 UTF-16LE units padded with
// zero units.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "base/result.h"

namespace cz {

using AssociationMap = std::map<std::u16string, std::u16string>;

constexpr size_t kAssociationFieldUnits = 260;
constexpr size_t kAssociationRecordSize = 4 * kAssociationFieldUnits;

// Records in file order, later ones replacing earlier ones; false when bytes were left over that
// do not make a whole record (the records before them are kept).
bool ParseAssociations(std::string_view bytes, AssociationMap& out);
// Both texts fit a field (at most 260 units, no zero unit, which would end the text early).
bool FitsAssociationRecord(std::u16string_view key, std::u16string_view address);
std::string SerializeAssociations(const AssociationMap& map);  // only records that fit

// The file in AppDir: loading logs failures and keeps what was read; saving replaces the file
// atomically.
constexpr char16_t kAssociationFileName[] = u"KzLyrics.S2L";
void LoadAssociationFile(AssociationMap& out);
Result SaveAssociationFile(const AssociationMap& map);

}  // namespace cz
