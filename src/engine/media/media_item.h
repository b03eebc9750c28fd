// One song: its path, its length and the information values the decoders read from it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ref_counted.h"
#include "base/result.h"
#include "base/sync.h"

namespace cz::engine {

// The information keys the decoders write.
namespace info {
inline constexpr char16_t kTitle[] = u"M_Title";
inline constexpr char16_t kArtist[] = u"M_Artist";
inline constexpr char16_t kAlbum[] = u"M_Album";
inline constexpr char16_t kGenre[] = u"M_Genre";
inline constexpr char16_t kYear[] = u"M_Year";
inline constexpr char16_t kDate[] = u"M_Date";
inline constexpr char16_t kComment[] = u"M_Comment";
inline constexpr char16_t kTrack[] = u"M_Track";
// Writing this key also sets CMedia's length, as the leading number of its text.
inline constexpr char16_t kLength[] = u"M_Length";
// The WMA decoder writes this key, kLength, kSampleRate, kChannels and kBitRate as read-only
// entries, and its tag keys as writable.
inline constexpr char16_t kFileSize[] = u"M_FileSize";
inline constexpr char16_t kSampleRate[] = u"M_SampleRate";
inline constexpr char16_t kChannels[] = u"M_Channels";
inline constexpr char16_t kBitsPerSample[] = u"M_BPS";
inline constexpr char16_t kBitRate[] = u"M_BitRate";
}  // namespace info

// A song as the engine and its decoders see it, counted by AddRef and Release. The protected
// destructor keeps callers from deleting it through this interface.
class IMedia {
 public:
  virtual int32_t AddRef() = 0;
  virtual int32_t Release() = 0;
  virtual bool IsValid() = 0;
  virtual int32_t GetMediaLength() = 0;  // ms, -1 while unknown
  virtual Result GetArtist(std::u16string& out) = 0;
  virtual Result GetTitle(std::u16string& out) = 0;
  virtual Result GetAlbum(std::u16string& out) = 0;
  virtual Result GetPath(std::u16string& out) = 0;
  virtual Result GetExtra(std::u16string& out) = 0;
  virtual int32_t GetInfoCount() = 0;
  // index runs from 0 to GetInfoCount() - 1; CMedia skips any null out pointer.
  virtual Result GetInfoAt(int32_t index, std::u16string* key, std::u16string* value, bool* writable) = 0;
  // Keys compare without regard to case; kNotFound when there is none.
  virtual Result GetInfo(std::u16string_view key, std::u16string& value, bool* writable = nullptr) = 0;
  virtual void ClearInfo() = 0;
  virtual Result RemoveInfoAt(int32_t index) = 0;
  virtual Result SetInfoInt(std::u16string_view key, int64_t number, bool writable) = 0;
  // A read-only entry refuses a change with kInfoReadOnly.
  virtual Result SetInfo(std::u16string_view key, std::u16string_view text, bool writable) = 0;

  // Ignores GetPath's result and gives an empty string if nothing is written.
  std::u16string Path() {
    std::u16string p;
    GetPath(p);
    return p;
  }

 protected:
  virtual ~IMedia() = default;
};

class CMedia final : public RefCounted<IMedia> {
 public:
  // The path is fixed for the object's life.
  explicit CMedia(std::u16string path) : path_(std::move(path)) {}

  // CMedia always reports itself valid.
  bool IsValid() override { return true; }
  int32_t GetMediaLength() override;
  // The three named getters are GetInfo with fixed keys, so they give an empty string and
  // kNotFound when the value was never set.
  Result GetArtist(std::u16string& out) override { return GetInfo(info::kArtist, out); }
  Result GetTitle(std::u16string& out) override { return GetInfo(info::kTitle, out); }
  Result GetAlbum(std::u16string& out) override { return GetInfo(info::kAlbum, out); }
  Result GetPath(std::u16string& out) override;
  Result GetExtra(std::u16string& out) override;
  int32_t GetInfoCount() override;
  Result GetInfoAt(int32_t index, std::u16string* key, std::u16string* value, bool* writable) override;
  Result GetInfo(std::u16string_view key, std::u16string& value, bool* writable = nullptr) override;
  void ClearInfo() override;
  Result RemoveInfoAt(int32_t index) override;
  Result SetInfoInt(std::u16string_view key, int64_t number, bool writable) override;
  Result SetInfo(std::u16string_view key, std::u16string_view text, bool writable) override;

 private:
  // writable is fixed when the entry is first made.
  struct Entry {
    std::u16string key;
    std::u16string value;
    bool writable;
  };

  // Guards extra_, length_ and info_; path_ needs no lock.
  Mutex lock_;
  const std::u16string path_;
  std::u16string extra_;
  // -1 until a kLength value is written.
  int32_t length_ = -1;
  std::vector<Entry> info_;
};

}  // namespace cz::engine
