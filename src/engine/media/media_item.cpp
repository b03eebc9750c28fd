/*
 * CMedia keeps a song's information as an ordered list of key, value and writable entries, guarded
 * by lock_. Keys match without regard to case, and the first match wins. Entries are added only by
 * SetInfo, and writing the kLength key also sets length_.
 */
#include "engine/media/media_item.h"

#include <mutex>

#include "engine/engine_result.h"
#include "base/text.h"

namespace cz::engine {

int32_t CMedia::GetMediaLength() {
  std::lock_guard hold(lock_);
  return length_;
}

Result CMedia::GetPath(std::u16string& out) {
  // path_ is const, so it is read without the lock.
  out = path_;
  return kOk;
}

Result CMedia::GetExtra(std::u16string& out) {
  std::lock_guard hold(lock_);
  out = extra_;
  return kOk;
}

int32_t CMedia::GetInfoCount() {
  std::lock_guard hold(lock_);
  return static_cast<int32_t>(info_.size());
}

Result CMedia::GetInfoAt(int32_t index, std::u16string* key, std::u16string* value, bool* writable) {
  std::lock_guard hold(lock_);
  if (index < 0 || static_cast<size_t>(index) >= info_.size()) return kNotFound;
  const Entry& e = info_[index];
  if (key) *key = e.key;
  if (value) *value = e.value;
  if (writable) *writable = e.writable;
  return kOk;
}

Result CMedia::GetInfo(std::u16string_view key, std::u16string& value, bool* writable) {
  // value is cleared first, so a missing key also leaves it empty.
  value.clear();
  std::lock_guard hold(lock_);
  for (const Entry& e : info_) {
    if (EqualsNoCase(e.key, key)) {
      value = e.value;
      if (writable) *writable = e.writable;
      return kOk;
    }
  }
  return kNotFound;
}

void CMedia::ClearInfo() {
  std::lock_guard hold(lock_);
  info_.clear();
}

Result CMedia::RemoveInfoAt(int32_t index) {
  std::lock_guard hold(lock_);
  if (index < 0 || static_cast<size_t>(index) >= info_.size()) return kNotFound;
  info_.erase(info_.begin() + index);
  return kOk;
}

Result CMedia::SetInfoInt(std::u16string_view key, int64_t number, bool writable) {
  // The number is stored as its text.
  return SetInfo(key, IntToText(number), writable);
}

Result CMedia::SetInfo(std::u16string_view key, std::u16string_view text, bool writable) {
  std::lock_guard hold(lock_);
  // The length follows every write of its key, even one the entry then refuses.
  if (key == info::kLength) length_ = ParseLeadingInt(text);
  for (Entry& e : info_) {
    if (EqualsNoCase(e.key, key)) {
      // An existing entry keeps its writable flag; the flag passed in applies only to a new entry.
      if (!e.writable) return kInfoReadOnly;
      e.value = text;
      return kOk;
    }
  }
  // New keys go to the end, so GetInfoAt's order is the order of first writes.
  info_.push_back({std::u16string(key), std::u16string(text), writable});
  return kOk;
}

}  // namespace cz::engine
