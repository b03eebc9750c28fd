/*
 * Checks the engine's buffer types. CMemAllocator hands out reference-counted IFBuffer blocks and
 * takes each back only when its last reference is released, later reusing the first pooled block
 * large enough for a request. A block can outlive the Ref to its pool. WideBuffer grows its
 * capacity in larger jumps when appended to, and CXStr clamps or ignores out-of-range deletes,
 * inserts and appends while keeping its text NUL-terminated.
 */
#include <gtest/gtest.h>

#include "engine/buffers/pcm_block.h"
#include "engine/buffers/text_buffer.h"
#include "engine/buffers/xstr.h"

namespace cz::engine {
namespace {

TEST(BlockPool, TheFirstPooledBlockLargeEnoughIsReused) {
  Ref<CMemAllocator> pool(new CMemAllocator);
  // The temporary Ref dies at the end of the statement, so both blocks go straight back to the
  // pool.
  IFBuffer* small = pool->GetBuffer(500).get();  // back in the pool at once
  IFBuffer* large = pool->GetBuffer(2000).get();
  ASSERT_EQ(pool->PooledCount(), 2u);
  // The 500-byte block is too small for 1000, so the 2000-byte block is handed out again, with its
  // size reset to 0.
  Ref<IFBuffer> got = pool->GetBuffer(1000);
  EXPECT_EQ(got.get(), large);
  EXPECT_EQ(got->GetSize(), 0u);
  Ref<IFBuffer> fresh = pool->GetBuffer(1000);  // only the 500-byte block is left
  EXPECT_NE(fresh.get(), small);
  // The new block has exactly the requested capacity.
  EXPECT_EQ(fresh->GetCapacity(), 1000u);
}

TEST(BlockPool, ABlockReturnsOnlyWhenItsLastHolderLetsGo) {
  Ref<CMemAllocator> pool(new CMemAllocator);
  Ref<IFBuffer> block = pool->GetBuffer(64);
  block->SetSize(100);
  // SetSize is clamped to the capacity: asking for 100 gives 64.
  EXPECT_EQ(block->GetSize(), 64u);
  IFBuffer* raw = block.get();
  // The extra reference keeps the block out of the pool after the Ref lets go, until the matching
  // Release.
  raw->AddRef();
  block.Reset();
  EXPECT_EQ(pool->PooledCount(), 0u);
  raw->Release();
  EXPECT_EQ(pool->PooledCount(), 1u);
  EXPECT_EQ(pool->GetBuffer(64)->GetSize(), 0u);
}

TEST(BlockPool, ABlockInUseKeepsItsPoolAliveAndNothingLeaks) {
  Ref<IFBuffer> block;
  {
    Ref<CMemAllocator> pool(new CMemAllocator);
    block = pool->GetBuffer(32);
    pool->GetBuffer(16);  // idle in the pool
  }
  // The block still works after the pool's Ref is gone, and Reserve can grow it past its first
  // capacity.
  ASSERT_EQ(block->Reserve(128), kOk);
  EXPECT_EQ(block->GetCapacity(), 128u);
  block.Reset();  // the pool goes with its last block (checked by the sanitizer builds)
}

TEST(WideText, AppendingGrowsByWholeSteps) {
  WideBuffer b;
  EXPECT_EQ(b.Capacity(), 256u);
  const std::u16string text(300, u'x');
  b.AppendZ(text.c_str());
  // Appending 301 units including the terminator takes the capacity from 256 to 1280, not just to
  // the length needed.
  EXPECT_EQ(b.Capacity(), 1280u);
  EXPECT_EQ(b.View(), text);
  b.Reserve(2000);
  // Reserve(2000) leaves exactly one unit more than asked.
  EXPECT_EQ(b.Capacity(), 2001u);
}

TEST(XStr, DeleteAndInsertKeepTheTextInBounds) {
  struct Case {
    size_t index, count;
    std::u16string_view expected;
  } deletes[] = {{5, 10, u"abcde"}, {8, 1, u"abcdefg"}, {0, 2, u"cdefg"}, {7, 3, u"abcdefg"}};
  for (const Case& c : deletes) {
    CXStr s;
    s.Assign(u"abcdefg");
    s.Delete(c.index, c.count);
    EXPECT_EQ(s.View(), c.expected) << c.index << "," << c.count;
  }
  CXStr s;
  s.Assign(u"abcdefg");
  // Inserting zero characters, or at an index past the length, leaves the text as it was. Append
  // copies only the given count.
  s.Insert(3, u"XY", 0);
  EXPECT_EQ(s.View(), u"abcdefg");
  s.Insert(3, u"XY", 2);
  EXPECT_EQ(s.View(), u"abcXYdefg");
  s.Insert(20, u"Z", 1);
  EXPECT_EQ(s.View(), u"abcXYdefg");
  s.Append(u"!?", 1);
  EXPECT_EQ(s.View(), u"abcXYdefg!");
  EXPECT_EQ(s.GetText()[s.GetLength()], u'\0');
}

}  // namespace
}  // namespace cz::engine
