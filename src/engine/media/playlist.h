// An ordered list of media items that reports every change to the engine that made it.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/media/media_item.h"
#include "engine/ref_counted.h"
#include "base/sync.h"

namespace cz::engine {

class IPlaylist;

// Told of every change of a list it made.
class IPlaylistOwner {
 public:
  virtual bool TryAddRef() = 0;  // false once the owner is being destroyed
  virtual int32_t Release() = 0;
  virtual void OnListChanged(IPlaylist* list) = 0;

 protected:
  virtual ~IPlaylistOwner() = default;
};

// A list points back at its owner through this link, which the owner clears when it goes away:
// a list held by someone else never keeps the owner alive, and owner and lists never form a cycle.
struct PlaylistOwnerLink {
  std::mutex m;
  IPlaylistOwner* owner = nullptr;
};

class IPlaylist {
 public:
  virtual int32_t AddRef() = 0;
  virtual int32_t Release() = 0;
  virtual int32_t GetCount() = 0;
  virtual Result GetItem(int32_t index, Ref<IMedia>& out) = 0;
  virtual Result Reserved() = 0;
  // index < 0 or >= count appends.
  virtual Result InsertItem(int32_t index, IMedia* media) = 0;
  virtual Result MoveItem(int32_t from, int32_t to) = 0;
  virtual Result RemoveItem(int32_t index) = 0;
  virtual void ClearItems() = 0;

  // The position of media in the list (the same object), -1 when absent.
  virtual int32_t IndexOf(const IMedia* media) = 0;

 protected:
  virtual ~IPlaylist() = default;
};

class CPlaylist final : public RefCounted<IPlaylist> {
 public:
  explicit CPlaylist(std::shared_ptr<PlaylistOwnerLink> owner) : owner_(std::move(owner)) {}

  int32_t GetCount() override;
  Result GetItem(int32_t index, Ref<IMedia>& out) override;
  Result Reserved() override { return kOk; }
  Result InsertItem(int32_t index, IMedia* media) override;
  Result MoveItem(int32_t from, int32_t to) override;
  Result RemoveItem(int32_t index) override;
  void ClearItems() override;
  int32_t IndexOf(const IMedia* media) override;

 private:
  void ReportChange();  // with the list's lock released

  Mutex lock_;
  std::vector<Ref<IMedia>> items_;
  const std::shared_ptr<PlaylistOwnerLink> owner_;
};

}  // namespace cz::engine
