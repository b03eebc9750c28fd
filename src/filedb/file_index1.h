// CFileIndex1: a database with one index over its records, in the order of a comparison class.
#pragma once
#include <cstdint>
#include <optional>

#include "filedb/avl_tree.h"
#include "filedb/file_index_base.h"

namespace cz {

template <class Compare>
class CFileIndex1 : public CFileIndexBase {
 public:
  using Tree = CAVLTree_t<Compare>;
  static constexpr uint32_t kSlot = 0;

  explicit CFileIndex1(Compare cmp = Compare()) : tree_(*this, kSlot, cmp) {}

  // The record's offset, or 0 when it could not be added or indexed (a record whose indexing failed
  // stays in the area, unreachable).
  uint32_t Add(const void* bytes, uint32_t size) { return Add<uint32_t>(bytes, size, std::nullopt); }
  // The same with the record's key at hand, for a comparison that reads it faster than the record.
  template <class Key>
  uint32_t Add(const void* bytes, uint32_t size, const std::optional<Key>& key) {
    const uint32_t record = AddRecord(bytes, size);
    if (!record || !(FlagsOf(kSlot) & 1)) return record;
    const uint32_t indexed =
        Checked([&] { return (key ? tree_.Insert(record, *key) : tree_.Insert(record)) == kOk ? record : 0u; }, 0u);
    // Headroom after the whole add, so that the next small one rarely has to move the mapping.
    if (indexed) Space().Reserve(kAddHeadroom);
    return indexed;
  }

  // The offset of a record equal to the key, or 0.
  template <class Key>
  uint32_t Find(const Key& key) {
    return Checked(
        [&] {
          const uint32_t node = tree_.Find(key);
          return node ? tree_.NodeAt(node).record : 0u;
        },
        0u);
  }

  // Unlinks that very record from the index: 0, 1 not found, 13 empty, 3 full; its space stays used.
  Result Remove(uint32_t record) {
    const Result r = Checked([&] { return tree_.Remove(record); }, Result{kFailed});
    if (r == kOk) DecrementRecordCount();
    return r;
  }

  // Walks the whole index; false (and the database marked damaged) when anything is wrong.
  bool Verify() {
    return Checked([&] { return (tree_.Check(), true); }, false);
  }

  // Calls f for each record in the index's order; stops when f returns false.
  template <class F>
  void ForEach(F f) {
    uint32_t budget = Space().Used() / 16 + 1;
    Checked([&] { return (Walk(tree_.Root(), 0, budget, f), true); }, false);
  }

  Tree& Index() { return tree_; }

  // Runs one operation over the file: what the file says is checked as it is followed, and a
  // violation marks the database damaged instead of going on.
  template <class Op, class T>
  T Checked(Op op, T failed) {
    if (!Usable()) return failed;
    try {
      return op();
    } catch (const DbDamage& damage) {
      MarkDamaged(damage.what);
      return failed;
    }
  }

 private:
  template <class F>
  bool Walk(uint32_t at, int depth, uint32_t& budget, F& f) {
    if (!at) return true;
    if (depth == Tree::kMaxDepth) throw DbDamage{"tree deeper than possible"};
    if (budget-- == 0) throw DbDamage{"tree visits a node twice"};
    const AvlNode n = tree_.NodeAt(at);
    return Walk(n.left, depth + 1, budget, f) && f(n.record) && Walk(n.right, depth + 1, budget, f);
  }

  Tree tree_;
};

}  // namespace cz
