// The skin's bitmaps: files found in three search folders, each decoded once and shared by every
// control that names it (reference counted, keyed by full path). Decoding belongs to the window
// system (IBitmapDecoder), which refuses absurd sizes and damaged files.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "window/graphics.h"

namespace cz {

class CSkinResMgr {
 public:
  explicit CSkinResMgr(IBitmapDecoder& decoder) : decoder_(decoder) {}
  virtual ~CSkinResMgr() = default;

  // 0: the skin's own folder; 1: a second folder; 2: the program's "skins" folder. A trailing '/'
  // is added when missing.
  void SetFolder(int index, std::u16string_view folder);
  const std::u16string& Folder(int index) const { return folders_.at(index); }

  // Folder 0, folder 1, the name as given, folder 2: the first existing file; names are looked up
  // without regard to case when the exact name is missing, '\' counts as '/'.
  bool ResolveFile(std::u16string_view name, std::u16string& path) const;
  // A shared bitmap, or null (logged).
  const IKzBitmap* LoadBitmap(std::u16string_view name);
  void FreeBitmap(const IKzBitmap* bitmap);

  size_t CachedCount() const { return cache_.size(); }
  // How many files were handed to the decoder: a cache hit costs none.
  uint64_t DecodeCount() const { return decodes_; }

 private:
  struct Entry {
    std::unique_ptr<IKzBitmap> bitmap;
    int refs = 0;
  };
  IBitmapDecoder& decoder_;
  std::array<std::u16string, 3> folders_;
  std::map<std::u16string, Entry> cache_;
  uint64_t decodes_ = 0;
};

}  // namespace cz
