// The database files: their layout, the string pool, growth, and the balanced tree against a
// std::multimap.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <map>
#include <random>

#include "filedb/str_db.h"
#include "int_index.h"
#include "test_support.h"

namespace cz {
namespace {

using test::IntIndex;
using test::TempDir;

std::string Bytes(const std::string& data, size_t at, size_t n) { return data.substr(at, n); }
uint32_t U32At(const std::string& data, size_t at) {
  return LoadU32(reinterpret_cast<const uint8_t*>(data.data() + at));
}

TEST(FileIndex, NewFileLayout) {
  TempDir dir;
  {
    IntIndex db;
    ASSERT_TRUE(db.Open(dir.File("cache.db")));
    EXPECT_TRUE(db.StartedAfresh());
  }
  const std::string data = test::ReadFileBytes(dir.File("cache.db"));
  // A new file is 5120 bytes: a 56-byte header followed by the area, whose capacity at offset 60
  // is the rest, 5120 − 56 = 5064.
  ASSERT_EQ(data.size(), 5120u);
  const std::string header("D\0B\0\x38\0\x01\0\x04\x03\0\0", 12);
  EXPECT_EQ(Bytes(data, 0, 12), header);
  struct Field {
    size_t at;
    uint32_t value;
  } const fields[] = {
      {12, 0},                                                                          // records
      {16, 0}, {20, 1},                                                                 // one index
      {24, 0}, {28, 1},         {32, 0},  {36, 1}, {40, 0}, {44, 1}, {48, 0}, {52, 1},  // slots: root 0, flags 1
      {56, 0}, {60, 5120 - 56}, {64, 12},                                               // area: capacity, used
  };
  // The area's used count of 12 covers only its own header words, so the first record will land at
  // offset 12.
  for (const Field& f : fields) EXPECT_EQ(U32At(data, f.at), f.value) << "offset " << f.at;

  // Opened again, it is used as it is.
  IntIndex again;
  ASSERT_TRUE(again.Open(dir.File("cache.db")));
  EXPECT_FALSE(again.StartedAfresh());
}

TEST(FileIndex, AnotherKindIsEmptiedKeepingItsSize) {
  TempDir dir;
  {
    IntIndex db;
    ASSERT_TRUE(db.Open(dir.File("cache.db")));
    for (int i = 0; i < 2000; ++i) ASSERT_NE(db.Add(i, i), 0u);
  }
  const auto size = test::ReadFileBytes(dir.File("cache.db")).size();
  CStrICmpDB pool;  // kind 0 over a file of kind 3
  ASSERT_TRUE(pool.Open(U16(dir.File("cache.db"))));
  // Opening a file of another kind discards its records but keeps the file at its grown size. The
  // area is back to its 12-byte header and the first text lands at offset 12.
  EXPECT_TRUE(pool.StartedAfresh());
  EXPECT_EQ(pool.RecordCount(), 0u);
  EXPECT_EQ(pool.Space().Used(), 12u);
  EXPECT_EQ(pool.Space().MappedSize(), size);
  EXPECT_EQ(pool.Intern(u"x"), 12u);
}

TEST(StringPool, TextsEqualWithoutCaseAreStoredOnce) {
  // The folding is Unicode's own, whatever the process locale says (Turkish would map I to ı).
  std::setlocale(LC_ALL, "tr_TR.UTF-8");
  TempDir dir;
  CStrICmpDB pool;
  ASSERT_TRUE(pool.Open(U16(dir.File("dbString.db"))));
  struct Case {
    std::u16string first, second;
    bool same;
  } const cases[] = {
      {u"Hello", u"HELLO", true},     {u"Ünïcödé", u"üNÏCÖDÉ", true},
      {u"ΣΊΣΥΦΟΣ", u"σίσυφοσ", true}, {u"IMAGINE", u"imagine", true},
      {u"\u212A", u"k", true},        {u"Hello", u"Hello ", false},
      {u"abc", u"abd", false},        {u"", u"", true},
      {u"a\0b", u"a", true},
  };
  // U+212A folds to k, and a trailing space keeps texts apart. A text stops at its first null, so
  // "a\0b" is stored as "a" and equals it.
  for (const Case& c : cases) {
    const uint32_t count = pool.RecordCount();
    const uint32_t a = pool.Intern(c.first);
    const uint32_t b = pool.Intern(c.second);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(a == b, c.same) << U8(c.first) << " / " << U8(c.second);
    // The count grows by at most one or two, because a text from an earlier case, such as "Hello",
    // may already be stored.
    EXPECT_LE(pool.RecordCount() - count, c.same ? 1u : 2u);
    EXPECT_EQ(pool.Text(a), c.first.substr(0, c.first.find(u'\0')));
  }
  // Restores the C locale so later tests in the process run without the Turkish one.
  std::setlocale(LC_ALL, "C");
  EXPECT_TRUE(pool.Verify());
}

// The look-up table in memory and the tree in the file answer alike, also after reopening.
TEST(StringPool, LookUpsAgreeWithTheTree) {
  TempDir dir;
  std::vector<std::u16string> texts;
  // 7919 and 3001 share no factor, so i × 7919 mod 3001 gives 3000 distinct numbers from 0 to
  // 3000, out of order. 3002 is never among them, which the last Find relies on.
  for (int i = 0; i < 3000; ++i) texts.push_back(U16("Text " + std::to_string(i * 7919 % 3001) + " \u00c9t\u00e9"));
  for (int round = 0; round < 2; ++round) {
    CStrICmpDB pool;
    ASSERT_TRUE(pool.Open(U16(dir.File("dbString.db"))));
    // Round 0 adds the even-indexed texts; round 1 reopens the file and adds the odd ones. Only in
    // round 1 must every look-up succeed.
    for (size_t i = round; i < texts.size(); i += 2) ASSERT_NE(pool.Intern(texts[i]), 0u);
    for (const auto& t : texts) {
      // The look-ups use "TEXT" in place of "Text", so both paths must fold case.
      const std::u16string upper = U16(U8(t).replace(0, 4, "TEXT"));
      const uint32_t node = pool.Index().Find(std::u16string_view(upper));
      const uint32_t found = pool.Find(upper);
      // The tree answers with a node and the pool with a record, so the node is turned into its
      // record before comparing; 0 means not found on both sides.
      ASSERT_EQ(found, node ? pool.Index().NodeAt(node).record : 0u) << U8(t);
      if (round == 1) ASSERT_NE(found, 0u);
    }
    EXPECT_EQ(pool.Find(u"Text 3002"), 0u);
  }
}

TEST(StringPool, ComparisonIsAStrictWeakOrder) {
  // The alphabet mixes forms that fold together (both sigmas and the final sigma, é and É, Kelvin
  // and k) with ß, a space and a CJK character. Each text is 0 to 3 of them long.
  const std::u16string alphabet = u"aAbB\u00e9\u00c9\u00df\u03c3\u03a3\u03c2\u212Ak \u4e2d";
  std::mt19937 rng(7);
  std::vector<std::u16string> texts;
  for (int i = 0; i < 120; ++i) {
    std::u16string s;
    for (int n = rng() % 4; n > 0; --n) s.push_back(alphabet[rng() % alphabet.size()]);
    texts.push_back(s);
  }
  const auto less = [](const std::u16string& a, const std::u16string& b) { return CompareFoldedText(a, b) < 0; };
  const auto equiv = [&](const std::u16string& a, const std::u16string& b) { return !less(a, b) && !less(b, a); };
  for (const auto& a : texts) {
    EXPECT_FALSE(less(a, a));
    for (const auto& b : texts) {
      // The two calls must return exactly opposite values, not merely opposite signs.
      EXPECT_EQ(CompareFoldedText(a, b), -CompareFoldedText(b, a));
      // All 120³ triples are checked for a transitive order and a transitive equivalence, which a
      // sort or a tree needs from its comparison.
      for (const auto& c : texts) {
        if (less(a, b) && less(b, c)) {
          EXPECT_TRUE(less(a, c));
        }
        if (equiv(a, b) && equiv(b, c)) {
          EXPECT_TRUE(equiv(a, c));
        }
      }
    }
  }
}

TEST(FileIndex, GrowthKeepsOffsetsAndGrowsByAFifth) {
  TempDir dir;
  CStrICmpDB pool;
  ASSERT_TRUE(pool.Open(U16(dir.File("dbString.db"))));
  const uint32_t first = pool.Intern(u"the first text");
  std::vector<uint64_t> sizes{pool.Space().MappedSize()};
  for (int i = 0; sizes.size() < 4; ++i) {
    ASSERT_NE(pool.Intern(U16("text number " + std::to_string(i))), 0u);
    if (pool.Space().MappedSize() != sizes.back()) sizes.push_back(pool.Space().MappedSize());
    // Headroom after every add.
    ASSERT_LT(pool.Space().Used() + 96, pool.Space().Capacity() + 1);
  }
  // Each growth takes the old size times 1.2, clears the low two bits and adds 4; from 5120 that
  // gives 6144 + 4 = 6148.
  for (size_t i = 1; i < sizes.size(); ++i)
    EXPECT_EQ(sizes[i], (static_cast<uint64_t>(static_cast<double>(sizes[i - 1]) * 1.2) & ~3ull) + 4);
  // An offset handed out before the file grew still names the same text, and its case-folded
  // duplicate is still found.
  EXPECT_EQ(pool.Text(first), u"the first text");
  EXPECT_EQ(pool.Intern(u"THE FIRST TEXT"), first);
}

// Records' keys in the tree's shape: "key(balance)[left,right]".
std::string Shape(IntIndex& db, uint32_t node) {
  // Balance is left height minus right height: a node with only a left child prints (1), and one
  // with only a right child prints (-1).
  if (!node) return "-";
  const AvlNode n = db.Index().NodeAt(node);
  return std::to_string(db.At(n.record).key) + "(" + std::to_string(n.balance) + ")[" + Shape(db, n.left) + "," +
         Shape(db, n.right) + "]";
}

TEST(AvlTree, InsertionsRotate) {
  struct Case {
    std::vector<int> keys;
    std::string shape;
  } const cases[] = {
      {{1, 2, 3}, "2(0)[1(0)[-,-],3(0)[-,-]]"},  // one left rotation
      {{3, 2, 1}, "2(0)[1(0)[-,-],3(0)[-,-]]"},  // one right rotation
      {{3, 1, 2}, "2(0)[1(0)[-,-],3(0)[-,-]]"},  // double rotation
      {{1, 3, 2}, "2(0)[1(0)[-,-],3(0)[-,-]]"},
      {{2, 1}, "2(1)[1(0)[-,-],-]"},
      {{5, 5, 5}, "5(0)[5(0)[-,-],5(0)[-,-]]"},  // equal keys go left, then rotate
      {{4, 2, 6, 1, 3, 5, 7, 0}, "4(1)[2(1)[1(1)[0(0)[-,-],-],3(0)[-,-]],6(0)[5(0)[-,-],7(0)[-,-]]]"},
      {{4, 2, 6, 3, 5, 1, 7, 0, 0}, "4(1)[2(1)[0(0)[0(0)[-,-],1(0)[-,-]],3(0)[-,-]],6(0)[5(0)[-,-],7(0)[-,-]]]"},
  };
  // In the last case the second 0 goes left of the first, and the resulting imbalance at 1 rotates
  // it so 0 becomes the parent of 0 and 1.
  for (const Case& c : cases) {
    TempDir dir;
    IntIndex db;
    ASSERT_TRUE(db.Open(dir.File("t.db")));
    for (int k : c.keys) ASSERT_NE(db.Add(k, 0), 0u);
    EXPECT_EQ(Shape(db, db.Index().Root()), c.shape);
    EXPECT_TRUE(db.Verify());
  }
}

TEST(AvlTree, RemovalsTakeTheRightNode) {
  struct Case {
    std::vector<int> keys;
    size_t remove;  // index into keys of the record to remove
    std::string shape;
  } const cases[] = {
      {{2, 1, 3}, 0, "1(-1)[-,3(0)[-,-]]"},            // the root takes its predecessor's record
      {{2, 3}, 0, "3(0)[-,-]"},                        // ... or its successor's when it has no left child
      {{2, 1, 3, 4}, 0, "3(0)[1(0)[-,-],4(0)[-,-]]"},  // balance -1 takes the successor
      {{1, 2, 3, 4}, 0, "3(0)[2(0)[-,-],4(0)[-,-]]"},  // the shrink rotates
      {{5, 5}, 1, "5(0)[-,-]"},
      {{5, 5}, 0, "5(0)[-,-]"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    IntIndex db;
    ASSERT_TRUE(db.Open(dir.File("t.db")));
    std::vector<uint32_t> records;
    // Each record carries its position in keys, so records with equal keys stay distinguishable by
    // offset.
    for (size_t i = 0; i < c.keys.size(); ++i) records.push_back(db.Add(c.keys[i], static_cast<uint32_t>(i)));
    ASSERT_EQ(db.Remove(records[c.remove]), kOk);
    EXPECT_EQ(Shape(db, db.Index().Root()), c.shape);
    EXPECT_TRUE(db.Verify());
    // Of two equal records, the one named is gone and the other stays.
    db.ForEach([&](uint32_t r) {
      EXPECT_NE(r, records[c.remove]);
      return true;
    });
    // Every case here leaves a record behind, so removing the gone one again gives kFailed rather
    // than kNotFound.
    EXPECT_EQ(db.Remove(records[c.remove]), c.keys.size() == 1 ? kNotFound : kFailed);
  }
  TempDir dir;
  IntIndex empty;
  ASSERT_TRUE(empty.Open(dir.File("e.db")));
  // 12 is where the first record of a new area sits, yet on an empty index it gives kNotFound.
  EXPECT_EQ(empty.Remove(12), kNotFound);
}

// Random inserts, finds and removes with many equal keys, checked against a std::multimap, with the
// whole tree checked as it goes and its order compared at the end.
TEST(AvlTree, BehavesLikeAMultimap) {
  TempDir dir;
  IntIndex db;
  ASSERT_TRUE(db.Open(dir.File("t.db")));
  std::multimap<int32_t, uint32_t> model;  // key -> record offset
  std::mt19937 rng(12345);
  for (int step = 0; step < 20000; ++step) {
    // With keys from -150 to 149 over 20000 steps, keys repeat often. Half the steps add, three in
    // ten look up and two in ten remove.
    const int32_t key = static_cast<int32_t>(rng() % 300) - 150;
    const unsigned op = rng() % 10;
    if (op < 5) {
      const uint32_t r = db.Add(key, step);
      ASSERT_NE(r, 0u);
      model.emplace(key, r);
    } else if (op < 8) {
      const uint32_t found = db.Find(key);
      if (model.count(key)) {
        ASSERT_NE(found, 0u);
        EXPECT_EQ(db.At(found).key, key);
      } else {
        EXPECT_EQ(found, 0u);
      }
    } else if (!model.empty()) {
      // Removal takes the first key at or above the random one, or the smallest key when none is.
      // It then steps halfway through that key's run, so records from the middle of equal keys are
      // removed too.
      auto it = model.lower_bound(key);
      if (it == model.end()) it = model.begin();
      std::advance(it, std::distance(it, model.upper_bound(it->first)) / 2);  // one of the equal ones
      ASSERT_EQ(db.Remove(it->second), kOk);
      model.erase(it);
    }
    if (step % 1000 == 0) {
      ASSERT_TRUE(db.Verify()) << "step " << step;
    }
  }
  ASSERT_TRUE(db.Verify());
  EXPECT_EQ(db.RecordCount(), model.size());
  std::vector<int32_t> keys;
  std::multiset<uint32_t> records;
  // The in-order walk must give keys in the multimap's order. Records are compared as multisets
  // because the order among equal keys is not checked.
  db.ForEach([&](uint32_t r) { return keys.push_back(db.At(r).key), records.insert(r), true; });
  std::vector<int32_t> expected;
  std::multiset<uint32_t> expectedRecords;
  for (const auto& [k, r] : model) expected.push_back(k), expectedRecords.insert(r);
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(records, expectedRecords);
}

}  // namespace
}  // namespace cz
