// CAVLTree_t: a balanced tree whose 16-byte nodes live in the database's area and index its records
// under a comparison. Equal keys go to the left; several records may compare equal.
//
// A change never writes into a node that is reachable: the nodes on the changed path are written
// anew and the root slot is switched to them last, so a process killed at any moment leaves a
// whole tree (the old nodes stay in the file unused, as nothing in the file is ever freed).
// Everything read from the file is checked before it is followed; a violation throws DbDamage.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "filedb/file_index_base.h"

namespace cz {

struct AvlNode {
  uint32_t record = 0;
  int32_t balance = 0;  // +1: the left subtree is one level taller; -1: the right one
  uint32_t left = 0, right = 0;
};
static_assert(sizeof(AvlNode) == 16);

// The comparison class orders a record against a record and a search key against a record:
//   int operator()(const CFileSpaceAllocator&, uint32_t record, uint32_t record) const;
//   int operator()(const CFileSpaceAllocator&, const Key&, uint32_t record) const;
template <class Compare>
class CAVLTree_t {
 public:
  // Deeper than any balanced tree the file can hold: a longer walk means a cycle.
  static constexpr int kMaxDepth = 48;

  CAVLTree_t(CFileIndexBase& db, uint32_t slot, Compare cmp = Compare()) : db_(db), slot_(slot), cmp_(cmp) {}
  virtual ~CAVLTree_t() = default;

  Compare& Comparison() { return cmp_; }
  uint32_t Root() const { return db_.RootOf(slot_); }
  AvlNode NodeAt(uint32_t offset) const {
    if (offset % 4 != 0) throw DbDamage{"misaligned node"};
    AvlNode n;
    std::memcpy(&n, Space().At(offset, sizeof n), sizeof n);
    if (n.balance < -1 || n.balance > 1) throw DbDamage{"node balance out of range"};
    return n;
  }

  // 0, or 3 when the file could not grow (the tree is then unchanged).
  Result Insert(uint32_t record) { return Insert(record, record); }
  // The same with the record's key at hand (it must compare as the record does).
  template <class Key>
  Result Insert(uint32_t record, const Key& key) {
    const uint32_t root = Root();
    if (!root) {
      const uint32_t leaf = Write(AvlNode{record, 0, 0, 0});
      if (!leaf) return kOutOfMemory;
      db_.SetRoot(slot_, leaf);
      return kOk;
    }
    // The path from the root, as copies that become new nodes; the new leaf is the last.
    struct Step {
      AvlNode node;
      bool left;  // the key went to the left of this node
    };
    Step path[kMaxDepth + 1];
    int len = 0;
    int critical = 0;
    for (uint32_t at = root; at;) {
      if (len == kMaxDepth) throw DbDamage{"tree deeper than possible"};
      const AvlNode n = NodeAt(at);
      const bool left = cmp_(Space(), key, n.record) <= 0;
      if (n.balance != 0) critical = len;
      path[len++] = {n, left};
      at = left ? n.left : n.right;
    }
    path[len] = {AvlNode{record, 0, 0, 0}, true};
    const uint32_t base = Space().AllocOffset(16 * (len + 1));
    if (!base) return kOutOfMemory;
    const auto offsetOf = [&](int i) { return base + 16 * static_cast<uint32_t>(i); };
    for (int i = 0; i < len; ++i) (path[i].left ? path[i].node.left : path[i].node.right) = offsetOf(i + 1);
    for (int i = critical + 1; i < len; ++i) path[i].node.balance = path[i].left ? 1 : -1;

    AvlNode& a = path[critical].node;
    const bool d = path[critical].left;
    uint32_t subtreeRoot = offsetOf(critical);
    if (a.balance == 0) {
      a.balance = d ? 1 : -1;
    } else if ((a.balance == -1 && d) || (a.balance == 1 && !d)) {
      a.balance = 0;
    } else {
      AvlNode& b = path[critical + 1].node;
      const int sign = d ? 1 : -1;
      uint32_t& aNear = d ? a.left : a.right;  // a's link towards b
      uint32_t& bFar = d ? b.right : b.left;   // b's link away from the side d
      if (b.balance == sign) {                 // single rotation
        aNear = bFar;
        bFar = offsetOf(critical);
        a.balance = b.balance = 0;
        subtreeRoot = offsetOf(critical + 1);
      } else {  // double rotation through b's child g
        AvlNode& g = path[critical + 2].node;
        uint32_t& gNear = d ? g.left : g.right;
        uint32_t& gFar = d ? g.right : g.left;
        bFar = gNear;
        aNear = gFar;
        gNear = offsetOf(critical + 1);
        gFar = offsetOf(critical);
        if (g.balance == sign) {
          b.balance = 0;
          a.balance = -sign;
        } else if (g.balance == -sign) {
          b.balance = sign;
          a.balance = 0;
        } else {
          a.balance = b.balance = 0;
        }
        g.balance = 0;
        subtreeRoot = offsetOf(critical + 2);
      }
      if (critical > 0)
        (path[critical - 1].left ? path[critical - 1].node.left : path[critical - 1].node.right) = subtreeRoot;
    }
    uint8_t* out = Space().Area() + base;
    for (int i = 0; i <= len; ++i) std::memcpy(out + 16 * i, &path[i].node, 16);
    db_.SetRoot(slot_, critical == 0 ? subtreeRoot : offsetOf(0));
    return kOk;
  }

  // The node whose record equals the key, or 0.
  template <class Key>
  uint32_t Find(const Key& key) const {
    uint32_t at = Root();
    for (int depth = 0; at; ++depth) {
      if (depth == kMaxDepth) throw DbDamage{"tree deeper than possible"};
      const AvlNode n = NodeAt(at);
      const int c = cmp_(Space(), key, n.record);
      if (c == 0) return at;
      at = c < 0 ? n.left : n.right;
    }
    return 0;
  }

  // 0 when the node of that very record was removed, 1 when it was not found, 13 when the tree is
  // empty, 3 when the file could not grow (the tree is then unchanged).
  Result Remove(uint32_t record) {
    const uint32_t root = Root();
    if (!root) return kNotFound;
    budget_ = Space().Used() / 16 + 1;
    Change c = RemoveFrom(root, record, 0);
    if (!c.found) return kFailed;
    if (c.failed) return kOutOfMemory;
    db_.SetRoot(slot_, c.node);
    return kOk;
  }

  // Walks the whole tree: offsets, balances, order and depth. Returns the number of nodes, or
  // throws DbDamage.
  uint32_t Check() const {
    budget_ = Space().Used() / 16 + 1;
    uint32_t count = 0;
    uint32_t last = 0;
    CheckFrom(Root(), 0, count, last);
    return count;
  }

 private:
  // What a removal did to a subtree: its new root, and whether it became one level lower.
  struct Change {
    bool found = false;
    bool failed = false;
    uint32_t node = 0;
    bool shrank = false;
  };

  const CFileSpaceAllocator& Space() const { return db_.Space(); }
  CFileSpaceAllocator& Space() { return db_.Space(); }

  uint32_t Write(const AvlNode& n) {
    const uint32_t at = Space().AllocOffset(sizeof n);
    if (at) std::memcpy(Space().Area() + at, &n, sizeof n);
    return at;
  }

  void Spend() const {
    if (budget_-- == 0) throw DbDamage{"tree visits a node twice"};
  }

  Change RemoveFrom(uint32_t at, uint32_t record, int depth) {
    if (depth == kMaxDepth) throw DbDamage{"tree deeper than possible"};
    Spend();
    AvlNode n = NodeAt(at);
    const int c = cmp_(Space(), record, n.record);
    if (c < 0 || (c == 0 && n.record != record)) {
      if (n.left) {
        Change sub = RemoveFrom(n.left, record, depth + 1);
        if (sub.found) return sub.failed ? sub : AfterChild(n, sub, true);
      }
      if (c < 0) return {};
    }
    if (c > 0 || (c == 0 && n.record != record)) {
      if (!n.right) return {};
      Change sub = RemoveFrom(n.right, record, depth + 1);
      return sub.found && !sub.failed ? AfterChild(n, sub, false) : sub;
    }
    // This node holds the record.
    if (!n.left && !n.right) return {true, false, 0, true};
    const bool fromRight = n.balance == -1 || !n.left;
    Change sub = RemoveEdge(fromRight ? n.right : n.left, !fromRight, depth + 1, n.record);
    if (sub.failed) return sub;
    return AfterChild(n, sub, !fromRight);
  }

  // Removes the leftmost (or rightmost) node of a subtree; its record goes to taker.
  Change RemoveEdge(uint32_t at, bool rightmost, int depth, uint32_t& taker) {
    if (depth == kMaxDepth) throw DbDamage{"tree deeper than possible"};
    Spend();
    AvlNode n = NodeAt(at);
    const uint32_t next = rightmost ? n.right : n.left;
    if (!next) {
      taker = n.record;
      return {true, false, rightmost ? n.left : n.right, true};
    }
    Change sub = RemoveEdge(next, rightmost, depth + 1, taker);
    if (sub.failed) return sub;
    return AfterChild(n, sub, !rightmost);
  }

  // n's child on one side was replaced by sub.node: rebalance after a shrink and write n anew.
  Change AfterChild(AvlNode n, const Change& sub, bool leftSide) {
    (leftSide ? n.left : n.right) = sub.node;
    if (!sub.shrank) return Written(n, false);
    const int sign = leftSide ? 1 : -1;  // the balance that a shrink on this side cancels
    if (n.balance == sign) {
      n.balance = 0;
      return Written(n, true);
    }
    if (n.balance == 0) {
      n.balance = -sign;
      return Written(n, false);
    }
    // The other side is now two levels taller: rotate towards this side.
    const uint32_t otherAt = leftSide ? n.right : n.left;
    AvlNode r = NodeAt(otherAt);
    uint32_t& nFar = leftSide ? n.right : n.left;
    uint32_t& rNear = leftSide ? r.left : r.right;
    if (r.balance != sign) {  // single rotation
      const bool stillShrank = r.balance != 0;
      nFar = rNear;
      if (stillShrank) {
        n.balance = r.balance = 0;
      } else {
        n.balance = -sign;
        r.balance = sign;
      }
      const Change top = Written(n, false);
      if (top.failed) return top;
      rNear = top.node;
      return Written(r, stillShrank);
    }
    AvlNode g = NodeAt(rNear);  // double rotation through r's near child
    uint32_t& gNear = leftSide ? g.left : g.right;
    uint32_t& gFar = leftSide ? g.right : g.left;
    nFar = gNear;
    rNear = gFar;
    if (g.balance == -sign) {
      n.balance = sign;
      r.balance = 0;
    } else if (g.balance == sign) {
      n.balance = 0;
      r.balance = -sign;
    } else {
      n.balance = r.balance = 0;
    }
    g.balance = 0;
    const Change nNew = Written(n, false);
    if (nNew.failed) return nNew;
    const Change rNew = Written(r, false);
    if (rNew.failed) return rNew;
    gNear = nNew.node;
    gFar = rNew.node;
    return Written(g, true);
  }

  Change Written(const AvlNode& n, bool shrank) {
    const uint32_t at = Write(n);
    return {true, at == 0, at, shrank};
  }

  int CheckFrom(uint32_t at, int depth, uint32_t& count, uint32_t& last) const {
    if (!at) return 0;
    if (depth == kMaxDepth) throw DbDamage{"tree deeper than possible"};
    Spend();
    const AvlNode n = NodeAt(at);
    const int hl = CheckFrom(n.left, depth + 1, count, last);
    if (last && cmp_(Space(), last, n.record) > 0) throw DbDamage{"records out of order"};
    ++count;
    last = n.record;
    const int hr = CheckFrom(n.right, depth + 1, count, last);
    if (hl - hr != n.balance) throw DbDamage{"balance does not match the subtrees"};
    return 1 + (hl > hr ? hl : hr);
  }

  CFileIndexBase& db_;
  uint32_t slot_;
  Compare cmp_;
  mutable uint32_t budget_ = 0;
};

}  // namespace cz
