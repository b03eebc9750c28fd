/*
 * Checks RegistryStore, which keeps typed values under backslash-separated keys in a file. Values
 * written by one store are read by a new store on the same path, with key and value names matched
 * regardless of case, and the file is created readable and writable by its owner only. Several
 * stores on one file each see the others' writes, a Set that changes nothing leaves the file in
 * place, writers on many threads lose nothing, and a damaged file still yields its readable
 * entries.
 */
#include "platform/registry_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>
#include <vector>

#include "base/text.h"
#include "test_support.h"

namespace cz {
namespace {

constexpr char16_t kKey[] = u"HKEY_LOCAL_MACHINE\\Software\\Cadenzo\\Player";

TEST(RegistryStore, ValuesSurviveANewStoreOnTheSameFile) {
  test::TempDir dir;
  const std::u16string path = U16(dir.File("registry.reg"));
  {
    RegistryStore store(path);
    EXPECT_TRUE(store.Set(kKey, u"Volume", int32_t{-7}));
    // The string mixes quotes, backslashes, CR/LF, a tab, a CJK character and a control character,
    // all of which must come back unchanged.
    EXPECT_TRUE(store.Set(kKey, u"Name", std::u16string(u"a \"quoted\" \\ path\r\nwith\ta break \u4E2D \u0001")));
  }
  RegistryStore again(path);
  // The key and value name differ from the stored ones only in case and are still found.
  EXPECT_EQ(again.Get(u"hkey_local_machine\\software\\cadenzo\\PLAYER", u"volume"), RegistryValue(int32_t{-7}));
  EXPECT_EQ(again.Get(kKey, u"Name"),
            RegistryValue(std::u16string(u"a \"quoted\" \\ path\r\nwith\ta break \u4E2D \u0001")));
  EXPECT_EQ(again.Get(kKey, u"Missing"), std::nullopt);
  struct stat st {};
  stat(dir.File("registry.reg").c_str(), &st);
  // Only the permission bits are compared: 0600, read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(RegistryStore, SeesWhatAnotherWriterStored) {
  test::TempDir dir;
  const std::u16string path = U16(dir.File("registry.reg"));
  RegistryStore a(path), b(path);
  a.Set(kKey, u"Shuffle", int32_t{1});
  EXPECT_EQ(b.Get(kKey, u"Shuffle"), RegistryValue(int32_t{1}));
  b.Set(kKey, u"Repeat", int32_t{0});
  a.Set(kKey, u"Shuffle", int32_t{0});  // must not lose b's value
  EXPECT_EQ(b.Get(kKey, u"Repeat"), RegistryValue(int32_t{0}));
  EXPECT_TRUE(b.Delete(kKey, u"Repeat"));
  EXPECT_EQ(a.Get(kKey, u"Repeat"), std::nullopt);
}

TEST(RegistryStore, StoringTheValueAlreadyThereLeavesTheFileAlone) {
  test::TempDir dir;
  const std::u16string path = U16(dir.File("registry.reg"));
  RegistryStore a(path), b(path);
  ASSERT_TRUE(a.Set(kKey, u"Volume", int32_t{40}));
  auto inode = [&] {
    struct stat st {};
    stat(dir.File("registry.reg").c_str(), &st);
    return st.st_ino;
  };
  const ino_t first = inode();
  // Same value and type under a name that differs only in case, so nothing is written and the
  // inode is unchanged.
  EXPECT_TRUE(a.Set(kKey, u"volume", int32_t{40}));
  EXPECT_EQ(inode(), first);  // every write replaces the file
  // What another writer stored since counts, not what this store saw before.
  ASSERT_TRUE(b.Set(kKey, u"Volume", int32_t{60}));
  // Store a last saw 40, but the file now holds b's 60, so this Set must write; the fresh store
  // below confirms 40 reached the file.
  EXPECT_TRUE(a.Set(kKey, u"Volume", int32_t{40}));
  EXPECT_EQ(RegistryStore(path).Get(kKey, u"Volume"), RegistryValue(int32_t{40}));
  EXPECT_TRUE(a.Set(kKey, u"Volume", std::u16string(u"40")));  // another type is another value
  EXPECT_EQ(RegistryStore(path).Get(kKey, u"Volume"), RegistryValue(std::u16string(u"40")));
}

TEST(RegistryStore, ConcurrentWritersLoseNothing) {
  test::TempDir dir;
  RegistryStore store(U16(dir.File("registry.reg")));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Four threads each set 25 distinct names through one shared store; the fresh store below
      // must find all 100.
      for (int i = 0; i < 25; ++i) store.Set(kKey, U16("k" + std::to_string(t) + "_" + std::to_string(i)), int32_t{i});
    });
  for (auto& th : threads) th.join();
  RegistryStore reread(U16(dir.File("registry.reg")));
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 25; ++i)
      EXPECT_EQ(reread.Get(kKey, U16("k" + std::to_string(t) + "_" + std::to_string(i))), RegistryValue(int32_t{i}));
}

TEST(RegistryStore, ADamagedFileReadsAsWhatCanBeRead) {
  test::TempDir dir;
  test::WriteFileBytes(
      dir.File("registry.reg"),
      "garbage\n[HKEY_LOCAL_MACHINE\\Software\\Cadenzo\\Player]\n\"Volume\"=dword:zz\n\"Ok\"=\"1\"\n\"Cut\"=\"abc");
  RegistryStore store(U16(dir.File("registry.reg")));
  EXPECT_EQ(store.Get(kKey, u"Ok"), RegistryValue(std::u16string(u"1")));
  EXPECT_EQ(store.Get(kKey, u"Cut"), std::nullopt);
}

}  // namespace
}  // namespace cz
