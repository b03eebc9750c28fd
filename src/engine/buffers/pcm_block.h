// PCM blocks and the pool they return to: a song plays without a heap allocation per block once
// the pool has warmed up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/buffers/xstr.h"
#include "engine/ref_counted.h"
#include "base/result.h"
#include "base/sync.h"

namespace cz::engine {

class IFBuffer {
 public:
  virtual int32_t AddRef() = 0;
  // The last Release hands the block back to its pool.
  virtual int32_t Release() = 0;
  virtual uint8_t* GetData() = 0;
  virtual size_t GetSize() const = 0;
  virtual size_t GetCapacity() const = 0;
  virtual void SetSize(size_t n) = 0;    // at most the capacity
  virtual Result Reserve(size_t n) = 0;  // grows, keeps the content; kOutOfMemory on failure

 protected:
  virtual ~IFBuffer() = default;
};

class IMemAllocator {
 public:
  virtual int32_t AddRef() = 0;
  virtual int32_t Release() = 0;
  virtual void Purge() = 0;
  // A block of at least size bytes with size 0, or none when memory runs out.
  virtual Ref<IFBuffer> GetBuffer(size_t size) = 0;
  virtual Ref<IXStr> NewString() = 0;
  virtual void Recycle(IFBuffer* buffer) = 0;

 protected:
  virtual ~IMemAllocator() = default;
};

class CMemAllocator;

class CFBuffer final : public IFBuffer {
 public:
  int32_t AddRef() override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  int32_t Release() override;
  uint8_t* GetData() override { return data_.get(); }
  size_t GetSize() const override { return size_; }
  size_t GetCapacity() const override { return capacity_; }
  void SetSize(size_t n) override { size_ = n < capacity_ ? n : capacity_; }
  Result Reserve(size_t n) override;

 private:
  friend class CMemAllocator;
  explicit CFBuffer(CMemAllocator* owner) : owner_(owner) {}
  ~CFBuffer() override = default;

  std::unique_ptr<uint8_t[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
  CMemAllocator* owner_;
  std::atomic<int32_t> count_{0};
};

class CMemAllocator final : public RefCounted<IMemAllocator> {
 public:
  CMemAllocator() = default;
  void Purge() override;
  Ref<IFBuffer> GetBuffer(size_t size) override;
  Ref<IXStr> NewString() override;
  void Recycle(IFBuffer* buffer) override;

  size_t PooledCount();
  // Blocks ever created by any pool of the process.
  static uint64_t CreatedCount();

 private:
  ~CMemAllocator() override;

  Mutex lock_;
  std::vector<CFBuffer*> pool_;  // idle blocks, oldest first
};

}  // namespace cz::engine
