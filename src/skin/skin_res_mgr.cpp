/*
 * Finds skin files in the manager's search folders and hands out decoded bitmaps shared through a
 * cache keyed by resolved path. LoadBitmap resolves the name with ResolveFile. On a hit it returns
 * the cached bitmap and raises its count; otherwise it decodes the file, with an "@2x" sibling
 * when one exists, and stores it with one reference. FreeBitmap finds the entry by pointer and
 * erases it when the count reaches zero, so each successful LoadBitmap needs one matching
 * FreeBitmap.
 */
#include "skin/skin_res_mgr.h"

#include <algorithm>

#include "platform/files.h"
#include "runtime/log.h"

namespace cz {
namespace {

// The file in folder (which ends with '/', or is empty for a name as given), exact name first.
std::optional<std::u16string> Existing(const std::u16string& folder, std::u16string_view name) {
  // When the exact path is missing, FindNoCase gets the last path component and the directory
  // before it; a path with no '/' at all (empty folder and a bare name) gets no second try.
  const std::u16string whole = folder + std::u16string(name);
  if (FileExists(whole)) return whole;
  const size_t cut = whole.rfind(u'/');
  if (cut == std::u16string::npos) return std::nullopt;
  auto found = FindNoCase(std::u16string_view(whole).substr(0, cut), std::u16string_view(whole).substr(cut + 1));
  if (found && FileExists(*found)) return found;
  return std::nullopt;
}

// "dir/name.bmp" → "dir/name@2x.bmp".
std::u16string DoubleSizeName(const std::u16string& path) {
  const std::u16string ext = ExtensionOf(path);
  // The extension is cut off the end and put back after "@2x", e.g. "dir/name.bmp" with ".bmp"
  // becomes "dir/name" + "@2x" + ".bmp".
  return path.substr(0, path.size() - ext.size()) + u"@2x" + ext;
}

}  // namespace

void CSkinResMgr::SetFolder(int index, std::u16string_view folder) {
  // Indexes outside the three slots of folders_ are ignored without a log.
  if (index < 0 || index > 2) return;
  std::u16string f(folder);
  std::replace(f.begin(), f.end(), u'\\', u'/');
  // An empty folder stays empty, which ResolveFile treats as unset and skips.
  if (!f.empty() && f.back() != u'/') f += u'/';
  folders_[index] = std::move(f);
}

bool CSkinResMgr::ResolveFile(std::u16string_view name, std::u16string& path) const {
  std::u16string n(name);
  std::replace(n.begin(), n.end(), u'\\', u'/');
  if (!n.empty()) {
    // The null entry stands for the name as given; it is tried between folder 1 and folder 2, and
    // only for absolute names, so a relative name is found only through a set folder.
    for (const std::u16string* folder :
         {&folders_[0], &folders_[1], static_cast<const std::u16string*>(nullptr), &folders_[2]}) {
      if (folder && folder->empty()) continue;
      if (!folder && !IsAbsolutePath(n)) continue;
      if (auto found = Existing(folder ? *folder : std::u16string(), n)) {
        path = std::move(*found);
        return true;
      }
    }
  }
  // Also reached for an empty name, which is logged like a missing file.
  CZ_LOG_FAILURE(u"Resource File: %s does NOT exist!", std::u16string(name));
  return false;
}

const IKzBitmap* CSkinResMgr::LoadBitmap(std::u16string_view name) {
  std::u16string path;
  if (!ResolveFile(name, path)) {
    CZ_LOG_FAILURE(u"Bitmap File: %s does NOT exist!\nPlease verfy the Skin Config file!", std::u16string(name));
    return nullptr;
  }
  // Names that resolve to the same path share one entry and one decode.
  if (auto it = cache_.find(path); it != cache_.end()) {
    ++it->second.refs;
    return it->second.bitmap.get();
  }
  std::u16string path2x = DoubleSizeName(path);
  // The double-size file is passed only when it exists; otherwise the decoder gets an empty second
  // path.
  if (!FileExists(path2x)) path2x.clear();
  // Counted before decoding, so failed decodes count too; a failed decode is not cached and is
  // tried again on the next load.
  ++decodes_;
  std::unique_ptr<IKzBitmap> bitmap = decoder_.Decode(path, path2x);
  if (!bitmap) {
    CZ_LOG_FAILURE(u"Can't LoadImage: %s From disk, Please verfy the Skin Config file!", path);
    return nullptr;
  }
  Entry& e = cache_[path];
  e.bitmap = std::move(bitmap);
  e.refs = 1;
  return e.bitmap.get();
}

void CSkinResMgr::FreeBitmap(const IKzBitmap* bitmap) {
  if (!bitmap) return;
  if (cache_.empty()) {
    // Not ours to delete: every bitmap handed out lives in the cache.
    CZ_LOG_FAILURE(u"FreeBitmap, But the map is empty!");
    return;
  }
  // A linear search by pointer, since the map is keyed by path.
  auto it = std::find_if(cache_.begin(), cache_.end(), [&](const auto& e) { return e.second.bitmap.get() == bitmap; });
  if (it == cache_.end()) {
    CZ_LOG_FAILURE(u"Delete But Not Found Bitmap Object:%d", int(reinterpret_cast<uintptr_t>(bitmap) & 0x7FFFFFFF));
    return;
  }
  // Erasing destroys the bitmap through the entry's unique_ptr, so every pointer handed out for it
  // dies with the last free.
  if (--it->second.refs <= 0) cache_.erase(it);
}

}  // namespace cz
