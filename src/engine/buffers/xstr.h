// Counted wide texts that cross the engine's interfaces.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/buffers/text_buffer.h"
#include "engine/ref_counted.h"
#include "base/result.h"

namespace cz::engine {

// A reference-counted wide-text interface. View builds on GetText and GetLength, so it covers
// exactly GetLength units.
class IXStr {
 public:
  virtual int32_t AddRef() = 0;
  virtual int32_t Release() = 0;
  virtual char16_t* GetBuffer() = 0;
  virtual const char16_t* GetText() const = 0;
  virtual size_t GetLength() const = 0;
  virtual size_t GetMaxLength() const = 0;
  virtual void SetLength(size_t n) = 0;
  virtual Result Resize(size_t n) = 0;
  virtual void Assign(const char16_t* text) = 0;
  virtual void AssignFrom(const IXStr& other) = 0;
  virtual void Delete(size_t index, size_t count) = 0;
  virtual void Clear() = 0;
  virtual void Insert(size_t index, const char16_t* text, size_t count) = 0;
  virtual void Append(const char16_t* text, size_t count) = 0;
  std::u16string_view View() const { return {GetText(), GetLength()}; }

 protected:
  virtual ~IXStr() = default;
};

class CXStr final : public RefCounted<IXStr> {
 public:
  char16_t* GetBuffer() override { return buffer_.Data(); }
  const char16_t* GetText() const override { return buffer_.Text(); }
  size_t GetLength() const override { return buffer_.Length(); }
  // Capacity minus the terminator's slot, and 0 when the buffer has no storage.
  size_t GetMaxLength() const override { return buffer_.Capacity() ? buffer_.Capacity() - 1 : 0; }
  void SetLength(size_t n) override { buffer_.SetLength(n); }
  Result Resize(size_t n) override {
    SetLength(n);
    return kOk;
  }
  // Copies up to the first zero unit, growing 1024 units at a time.
  void Assign(const char16_t* text) override {
    buffer_.Clear();
    buffer_.AppendZ(text);
  }
  // Copies other's View by its length, so zero units inside it are kept, unlike Assign.
  void AssignFrom(const IXStr& other) override {
    buffer_.Clear();
    buffer_.Append(other.View());
  }
  void Delete(size_t index, size_t count) override;
  void Clear() override { buffer_.Clear(); }
  void Insert(size_t index, const char16_t* text, size_t count) override;
  // Takes exactly count units from text, zero units included.
  void Append(const char16_t* text, size_t count) override { buffer_.Append({text, count}); }

 private:
  WideBuffer buffer_;
};

}  // namespace cz::engine
