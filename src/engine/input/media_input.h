// Byte sources the decoders read from.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/ref_counted.h"
#include "base/result.h"

namespace cz::engine {

class IMediaInput {
 public:
  enum Origin { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };

  virtual int32_t AddRef() = 0;
  virtual int32_t Release() = 0;
  // kOpenInputFailed; kLastErrorText with the reason for what is not a regular file.
  virtual Result Open(std::u16string_view path) = 0;
  virtual size_t Read(void* buffer, size_t n) = 0;        // bytes read
  virtual Result SeekTo(int64_t offset, int origin) = 0;  // kInputSeekFailed
  virtual Result GetFileSize(int64_t& size) = 0;
  virtual int64_t Tell() = 0;
  virtual bool AtEnd() = 0;
  virtual bool HasError() = 0;
  virtual void Close() = 0;
  virtual std::u16string GetFilePath() = 0;

 protected:
  virtual ~IMediaInput() = default;
};

// A local file, with 64-bit offsets.
class CMILocalFile final : public RefCounted<IMediaInput> {
 public:
  Result Open(std::u16string_view path) override;
  size_t Read(void* buffer, size_t n) override;
  Result SeekTo(int64_t offset, int origin) override;
  Result GetFileSize(int64_t& size) override;
  int64_t Tell() override;
  bool AtEnd() override;
  bool HasError() override;
  void Close() override;
  std::u16string GetFilePath() override { return path_; }

 private:
  ~CMILocalFile() override { Close(); }

  std::FILE* file_ = nullptr;
  std::u16string path_;
};

// Bytes in memory: for tests and the fuzzer, which feed decoders without files.
class CMIMemory final : public RefCounted<IMediaInput> {
 public:
  explicit CMIMemory(std::string bytes) : bytes_(std::move(bytes)) {}
  Result Open(std::u16string_view path) override { return kOk; }
  size_t Read(void* buffer, size_t n) override;
  Result SeekTo(int64_t offset, int origin) override;
  Result GetFileSize(int64_t& size) override {
    size = static_cast<int64_t>(bytes_.size());
    return kOk;
  }
  int64_t Tell() override { return pos_; }
  bool AtEnd() override { return atEnd_; }
  bool HasError() override { return false; }
  void Close() override {}
  std::u16string GetFilePath() override { return u""; }

 private:
  std::string bytes_;
  int64_t pos_ = 0;
  bool atEnd_ = false;
};

}  // namespace cz::engine
