/*
 * Finds skin folders under root folders, picks one by name, and points the resource manager's
 * three folder slots at it and at the default skin. ApplySkin ties these together. It looks the
 * skin up, switches the folders and asks the window to load. On failure it restores the folders
 * and, when the window has no controls, tries the default skin.
 */
#include "skin/skin_folders.h"

#include "platform/app_paths.h"
#include "platform/files.h"
#include "base/text.h"
#include "runtime/log.h"
#include "settings/profile.h"
#include "skin/skin.h"

namespace cz {
namespace {

std::u16string WithSlash(std::u16string f) {
  // An empty path stays empty rather than becoming "/".
  if (!f.empty() && f.back() != u'/') f += u'/';
  return f;
}

}  // namespace

std::vector<std::u16string> SkinRoots() {
  // A SkinDir that is set but doesn't exist falls back to the two built-in roots.
  const std::u16string dir = AppSettings().GetString(kMainSection, u"SkinDir", u"");
  if (!dir.empty() && FolderExists(dir)) return {WithSlash(dir)};
  return {AppDir() + u"Skins/", ResourceDir() + u"skins/"};
}

std::vector<SkinLocation> ListSkins(std::span<const std::u16string> roots) {
  std::vector<SkinLocation> out;
  for (const auto& root : roots) {
    for (const auto& entry : ListFolder(root)) {
      // Only folders that hold the skin file count.
      if (!entry.isFolder) continue;
      const std::u16string folder = WithSlash(root) + entry.name + u"/";
      const std::u16string file = folder + kSkinFileName;
      if (!FileExists(file)) continue;
      bool seen = false;
      // The duplicate check uses exact names, so folders differing only in case are both listed;
      // an earlier root wins.
      for (const auto& s : out) seen = seen || s.name == entry.name;
      if (!seen) out.push_back({entry.name, folder, file});
    }
  }
  return out;
}

std::optional<SkinLocation> FindSkin(std::span<const std::u16string> roots, std::u16string_view name) {
  const std::vector<SkinLocation> skins = ListSkins(roots);
  if (skins.empty()) return std::nullopt;
  // An empty name takes the first skin of the first root that has one.
  if (name.empty()) return skins.front();
  for (const auto& s : skins)
    if (s.name == name) return s;
  // The case-insensitive pass runs only after the exact pass found nothing, so an exact match is
  // preferred.
  for (const auto& s : skins)
    if (EqualsNoCase(s.name, name)) return s;
  return std::nullopt;
}

void SelectSkin(CSkinResMgr& resources, const SkinLocation& skin, std::span<const std::u16string> roots) {
  resources.SetFolder(0, skin.folder);
  // Slot 1 is cleared, and slot 2 is empty when no default skin is found. For the default skin
  // itself, slots 0 and 2 name the same folder.
  resources.SetFolder(1, u"");
  const auto base = FindSkin(roots, kDefaultSkinName);
  resources.SetFolder(2, base ? base->folder : std::u16string());
}

namespace {

// Loads one skin's window; on failure the resources' folders go back to what they were.
Result LoadFrom(CSkin& window, CSkinResMgr& resources, std::span<const std::u16string> roots,
                const std::optional<SkinLocation>& skin, std::u16string_view windowName) {
  if (!skin) return kNotFound;
  // The folders are saved before switching so that a failed load can put them back.
  const std::u16string saved[3] = {resources.Folder(0), resources.Folder(1), resources.Folder(2)};
  SelectSkin(resources, *skin, roots);
  const Result r = window.LoadSkin(skin->file, windowName);
  if (r != kOk) {
    CZ_LOG_FAILURE(u"Open Skin File: %s FAILED!\n%s", skin->file, ResultText(r));
    for (int i = 0; i < 3; ++i) resources.SetFolder(i, saved[i]);
  }
  return r;
}

}  // namespace

Result ApplySkin(CSkin& window, CSkinResMgr& resources, std::span<const std::u16string> roots,
                 std::u16string_view skinName, std::u16string_view windowName) {
  const Result r = LoadFrom(window, resources, roots, FindSkin(roots, skinName), windowName);
  // The fallback runs only when the load failed, the window ended with no controls and the default
  // was not the one asked for. Its result is ignored and the named skin's result is returned.
  if (r != kOk && window.Controls().empty() && !EqualsNoCase(skinName, kDefaultSkinName))
    LoadFrom(window, resources, roots, FindSkin(roots, kDefaultSkinName), windowName);
  return r;
}

}  // namespace cz
