/*
 * Implements pooled PCM blocks. CMemAllocator lends an idle block with enough capacity or
 * allocates a new one, and each block counts its own references. The last Release hands the block
 * back through Recycle, which empties it and puts it in the pool. While a block is lent out, the
 * pool holds one extra reference on itself, and Recycle drops it, so a pool outlives every block
 * it has lent.
 */
#include "engine/buffers/pcm_block.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

namespace cz::engine {
namespace {
// Shared by all pools; it counts only blocks newly allocated, not reuses.
std::atomic<uint64_t> g_created{0};
}

int32_t CFBuffer::Release() {
  const int32_t n = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  // At zero the block is not deleted but returned to its owner's pool, where it waits with a count
  // of zero.
  if (n < 1) owner_->Recycle(this);
  return n;
}

Result CFBuffer::Reserve(size_t n) {
  if (capacity_ >= n) return kOk;
  std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[n]);
  if (!grown) return kOutOfMemory;
  if (size_) std::memcpy(grown.get(), data_.get(), size_);
  data_ = std::move(grown);
  capacity_ = n;
  return kOk;
}

CMemAllocator::~CMemAllocator() { Purge(); }

void CMemAllocator::Purge() {
  std::vector<CFBuffer*> idle;
  {
    std::lock_guard hold(lock_);
    idle.swap(pool_);
  }
  for (CFBuffer* b : idle) delete b;
}

Ref<IFBuffer> CMemAllocator::GetBuffer(size_t size) {
  {
    std::lock_guard hold(lock_);
    // First fit: the block handed out may be larger than asked and keeps its larger capacity.
    auto it = std::find_if(pool_.begin(), pool_.end(), [size](CFBuffer* b) { return b->capacity_ >= size; });
    if (it != pool_.end()) {
      CFBuffer* b = *it;
      pool_.erase(it);
      AddRef();  // a block in use keeps its pool alive
      return Ref<IFBuffer>(b);
    }
  }
  auto* b = new (std::nothrow) CFBuffer(this);
  if (!b) return {};
  // A request for zero bytes still allocates one byte, so data_ is non-null, while capacity_ stays
  // 0.
  b->data_.reset(new (std::nothrow) uint8_t[size ? size : 1]);
  if (!b->data_) {
    delete b;
    return {};
  }
  b->capacity_ = size;
  g_created.fetch_add(1, std::memory_order_relaxed);
  AddRef();
  return Ref<IFBuffer>(b);
}

Ref<IXStr> CMemAllocator::NewString() { return Ref<IXStr>(new CXStr); }

void CMemAllocator::Recycle(IFBuffer* buffer) {
  auto* b = static_cast<CFBuffer*>(buffer);
  // The size is reset, so the next borrower sees an empty block; the content is not cleared.
  b->size_ = 0;
  {
    std::lock_guard hold(lock_);
    pool_.push_back(b);
  }
  // Idle blocks hold no reference, so pool and blocks never keep each other alive.
  Release();
}

size_t CMemAllocator::PooledCount() {
  std::lock_guard hold(lock_);
  return pool_.size();
}

uint64_t CMemAllocator::CreatedCount() { return g_created.load(); }

}  // namespace cz::engine
