/*
 * CPlaylist holds the list of songs under lock_ and tells its owner after each change. Every
 * change edits items_ inside the lock and calls ReportChange only after releasing it. Removed
 * items are held in a local until the method returns, so their release also happens outside the
 * lock.
 */
#include "engine/media/playlist.h"

#include <algorithm>

namespace cz::engine {

int32_t CPlaylist::GetCount() {
  std::lock_guard hold(lock_);
  return static_cast<int32_t>(items_.size());
}

Result CPlaylist::GetItem(int32_t index, Ref<IMedia>& out) {
  std::lock_guard hold(lock_);
  if (index < 0 || static_cast<size_t>(index) >= items_.size()) return kNotFound;
  out = items_[index];
  return kOk;
}

Result CPlaylist::InsertItem(int32_t index, IMedia* media) {
  if (!media) return kFailed;
  {
    std::lock_guard hold(lock_);
    // An index out of range, -1 included, appends.
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) items_.emplace_back(media);
    else items_.emplace(items_.begin() + index, media);
  }
  ReportChange();
  return kOk;
}

Result CPlaylist::MoveItem(int32_t from, int32_t to) {
  {
    std::lock_guard hold(lock_);
    const auto n = static_cast<int32_t>(items_.size());
    if (from < 0 || from >= n || to < 0 || to >= n) return kNotFound;
    // The rotation moves one item and shifts those between: from 1 to 3 in A B C D gives A C D B,
    // and from 3 to 1 gives A D B C.
    if (from < to) std::rotate(items_.begin() + from, items_.begin() + from + 1, items_.begin() + to + 1);
    else std::rotate(items_.begin() + to, items_.begin() + from, items_.begin() + from + 1);
  }
  ReportChange();
  return kOk;
}

Result CPlaylist::RemoveItem(int32_t index) {
  Ref<IMedia> removed;
  {
    std::lock_guard hold(lock_);
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) return kNotFound;
    removed = std::move(items_[index]);
    items_.erase(items_.begin() + index);
  }
  ReportChange();
  return kOk;
}

void CPlaylist::ClearItems() {
  std::vector<Ref<IMedia>> removed;
  {
    std::lock_guard hold(lock_);
    removed.swap(items_);
  }
  // Clearing an already empty list reports nothing.
  if (!removed.empty()) ReportChange();
}

int32_t CPlaylist::IndexOf(const IMedia* media) {
  std::lock_guard hold(lock_);
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == media) return static_cast<int32_t>(i);
  return -1;
}

// The owner is taken under owner_->m and kept alive by TryAddRef; when that fails, nothing is
// reported. OnListChanged runs with neither lock held, and the reference is dropped after it
// returns.
void CPlaylist::ReportChange() {
  if (!owner_) return;
  IPlaylistOwner* owner = nullptr;
  {
    std::lock_guard hold(owner_->m);
    if (owner_->owner && owner_->owner->TryAddRef()) owner = owner_->owner;
  }
  if (!owner) return;
  owner->OnListChanged(this);
  owner->Release();
}

}  // namespace cz::engine
