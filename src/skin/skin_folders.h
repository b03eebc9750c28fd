// Where skins live and which one is in use. A skin is a folder holding "cadenzo.xml"; the user's
// skins are in the program's writable folder ("Skins"), the shipped ones in the resources
// ("skins"); the setting "SkinDir" names one root instead. The default skin "base" backs every
// skin: a bitmap a skin lacks is taken from it.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "skin/skin_res_mgr.h"

namespace cz {

class CSkin;

inline constexpr char16_t kSkinFileName[] = u"cadenzo.xml";
inline constexpr char16_t kDefaultSkinName[] = u"base";

struct SkinLocation {
  std::u16string name;    // the folder's name
  std::u16string folder;  // with a trailing '/'
  std::u16string file;    // folder + kSkinFileName
};

// "SkinDir" when it is set and names a folder; else the writable folder's "Skins/", then the
// resources' "skins/". Each ends with '/'.
std::vector<std::u16string> SkinRoots();
// Every skin of the roots, sorted by name within a root; a name already found in an earlier root
// is left out.
std::vector<SkinLocation> ListSkins(std::span<const std::u16string> roots);
// The skin so named (exact name first, then without regard to case); an empty name is the first
// skin there is.
std::optional<SkinLocation> FindSkin(std::span<const std::u16string> roots, std::u16string_view name);
// Points the resources at the skin: its own folder first, the default skin's folder last.
void SelectSkin(CSkinResMgr& resources, const SkinLocation& skin, std::span<const std::u16string> roots);
// Builds the named skin's window into window. On failure the window keeps its skin and the
// resources their folders (logged); a window left without controls gets the default skin's
// window instead. The result is the named skin's (13 when there is no such skin).
Result ApplySkin(CSkin& window, CSkinResMgr& resources, std::span<const std::u16string> roots,
                 std::u16string_view skinName, std::u16string_view windowName);

}  // namespace cz
