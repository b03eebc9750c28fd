// Databases that are damaged, truncated, hostile, shared with another process, killed while
// writing, or on a full disk: none of these may crash the program, loop, or lose what was added.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>

#include "filedb/str_db.h"
#include "base/text.h"
#include "test_support.h"

namespace cz {
namespace {

using test::TempDir;

std::u16string TextNumber(int round, int i) {
  return U16("round " + std::to_string(round) + " song " + std::to_string(i));
}

// A pool of 300 texts, closed; returns the offset of each.
std::vector<uint32_t> MakePool(const std::string& path) {
  CStrICmpDB pool;
  EXPECT_TRUE(pool.Open(U16(path)));
  std::vector<uint32_t> offsets;
  for (int i = 0; i < 300; ++i) offsets.push_back(pool.Intern(TextNumber(0, i)));
  return offsets;
}

void PutU32(std::string& data, size_t at, uint32_t v) {
  if (at + 4 <= data.size()) StoreU32(reinterpret_cast<uint8_t*>(data.data() + at), v);
}
uint32_t GetU32(const std::string& data, size_t at) {
  return LoadU32(reinterpret_cast<const uint8_t*>(data.data() + at));
}

constexpr size_t kArea = 56;
constexpr size_t kRootSlot = 24;

// Uses the pool the way the program does: every text is looked up, then one more is added and the
// whole tree checked. Returns whether the pool noticed damage.
bool Exercise(CStrICmpDB& pool) {
  for (int i = 0; i < 300 && !pool.Damaged(); ++i) {
    const uint32_t found = pool.Find(TextNumber(0, i));
    if (found) pool.Text(found);
  }
  pool.Intern(u"one more");
  if (const uint32_t seven = pool.Find(TextNumber(0, 7))) pool.Remove(seven);
  pool.Verify();
  return pool.Damaged();
}

TEST(DamagedDatabase, TargetedDamageIsNoticed) {
  struct Case {
    const char* name;
    void (*damage)(std::string& data);
    bool afresh;   // noticed when opened
    bool damaged;  // noticed when used
  } const cases[] = {
      {"truncated to nothing", [](std::string& d) { d.clear(); }, true, false},
      {"truncated inside the header", [](std::string& d) { d.resize(40); }, true, false},
      {"truncated inside the area", [](std::string& d) { d.resize(d.size() / 2); }, true, false},
      {"used beyond the capacity", [](std::string& d) { PutU32(d, kArea + 8, 1u << 30); }, true, false},
      {"used not a multiple of 4", [](std::string& d) { PutU32(d, kArea + 8, GetU32(d, kArea + 8) - 2); }, true, false},
      {"header size wrong", [](std::string& d) { d[4] = 57; }, true, false},
      {"root outside the file", [](std::string& d) { PutU32(d, kRootSlot, 0xFFFFFFF0u); }, false, true},
      {"root inside the area header", [](std::string& d) { PutU32(d, kRootSlot, 4); }, false, true},
      {"root misaligned", [](std::string& d) { PutU32(d, kRootSlot, GetU32(d, kRootSlot) + 2); }, false, true},
      {"root's left child is the root",
       [](std::string& d) { PutU32(d, kArea + GetU32(d, kRootSlot) + 8, GetU32(d, kRootSlot)); }, false, true},
      {"root's children are one node",
       [](std::string& d) {
         const size_t root = kArea + GetU32(d, kRootSlot);
         PutU32(d, root + 12, GetU32(d, root + 8));
       },
       false, true},
      {"balance out of range", [](std::string& d) { PutU32(d, kArea + GetU32(d, kRootSlot) + 4, 7); }, false, true},
      {"record offset outside", [](std::string& d) { PutU32(d, kArea + GetU32(d, kRootSlot), 0x7FFFFFF0u); }, false,
       true},
      {"text without its end",
       [](std::string& d) {
         const uint32_t used = GetU32(d, kArea + 8);
         PutU32(d, kArea + GetU32(d, kRootSlot), used - 4);
         PutU32(d, kArea + used - 4, 0x00780078u);
       },
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("dbString.db");
    MakePool(path);
    std::string data = test::ReadFileBytes(path);
    c.damage(data);
    test::WriteFileBytes(path, data);
    CStrICmpDB pool;
    ASSERT_TRUE(pool.Open(U16(path)));
    EXPECT_EQ(pool.StartedAfresh(), c.afresh);
    EXPECT_EQ(Exercise(pool), c.damaged);
    // The owner empties a damaged pool, which then works again.
    pool.Reset();
    EXPECT_EQ(pool.Intern(u"after"), pool.Intern(u"AFTER"));
    EXPECT_TRUE(pool.Verify());
  }
}

TEST(DamagedDatabase, RandomWordsOverwrittenNeverCrash) {
  TempDir dir;
  const std::string path = dir.File("dbString.db");
  MakePool(path);
  const std::string good = test::ReadFileBytes(path);
  std::mt19937 rng(99);
  int noticed = 0;
  for (int round = 0; round < 300; ++round) {
    std::string data = good;
    const size_t used = kArea + GetU32(good, kArea + 8);
    for (int n = 1 + rng() % 4; n > 0; --n) {
      const size_t at = (rng() % (used / 4)) * 4;
      const uint32_t value = rng() % 3 == 0 ? rng() : rng() % (used + 64);
      PutU32(data, at, value);
    }
    test::WriteFileBytes(path, data);
    CStrICmpDB pool;
    ASSERT_TRUE(pool.Open(U16(path)));
    noticed += pool.StartedAfresh() || Exercise(pool);
    if (pool.Damaged()) pool.Reset();
    pool.Intern(u"still works");
    ASSERT_NE(pool.Find(std::u16string_view(u"STILL WORKS")), 0u);
  }
  EXPECT_GT(noticed, 0);
}

TEST(DamagedDatabase, SecondOpenIsRefusedWhileTheFirstHoldsIt) {
  TempDir dir;
  CStrICmpDB first, second;
  ASSERT_TRUE(first.Open(U16(dir.File("dbString.db"))));
  EXPECT_FALSE(second.Open(U16(dir.File("dbString.db"))));
  EXPECT_TRUE(second.LockedByOther());
  EXPECT_EQ(second.Intern(u"x"), 0u);
  first.Close();
  EXPECT_TRUE(second.Open(U16(dir.File("dbString.db"))));
}

// A child interns texts and reports each one whose Intern returned; it is killed at a random
// moment, and the reopened pool must hold every text reported and pass the whole check.
TEST(DamagedDatabase, KilledWriterLosesNothingThatWasAdded) {
  TempDir dir;
  const std::string path = dir.File("dbString.db");
  std::mt19937 rng(2024);
  std::set<int> reported[24];
  for (int round = 0; round < 24; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      CStrICmpDB pool;
      if (!pool.Open(U16(path))) _exit(3);
      for (int i = 0;; ++i) {
        if (!pool.Intern(TextNumber(round, i))) _exit(4);
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(5);
      }
    }
    close(fds[1]);
    usleep(1000 + rng() % 40000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << WEXITSTATUS(status);
    int i;
    while (read(fds[0], &i, sizeof i) == sizeof i) reported[round].insert(i);
    close(fds[0]);

    CStrICmpDB pool;
    ASSERT_TRUE(pool.Open(U16(path)));
    // Only a child killed before it had written the new file's header leaves one to start afresh.
    bool anyAdded = false;
    for (int r = 0; r <= round; ++r) anyAdded |= !reported[r].empty();
    ASSERT_FALSE(anyAdded && pool.StartedAfresh());
    ASSERT_TRUE(pool.Verify()) << "round " << round;
    for (int r = 0; r <= round; ++r)
      for (int n : reported[r]) ASSERT_NE(pool.Find(TextNumber(r, n)), 0u) << "round " << r << " text " << n;
  }
}

// The disk fills up (a file-size limit stands in for it): adding fails with a result, never SIGBUS,
// and what was added stays readable.
TEST(DamagedDatabase, FullDiskFailsTheAddOnly) {
  TempDir dir;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{40000, 40000};
    setrlimit(RLIMIT_FSIZE, &limit);
    CStrICmpDB pool;
    if (!pool.Open(U16(dir.File("dbString.db")))) _exit(3);
    int added = 0;
    while (added < 100000 && pool.Intern(TextNumber(0, added))) ++added;
    const bool ok = added > 100 && added < 100000 && pool.IsOpen() && !pool.Damaged() && pool.Verify() &&
                    pool.Find(TextNumber(0, 0)) && pool.Find(TextNumber(0, added - 1)) &&
                    pool.Intern(TextNumber(0, 5)) != 0;
    _exit(ok ? 0 : 6);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace cz
