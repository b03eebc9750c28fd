// The URL history file: its record layout, which record a task matches, and the bounds on it.
#include <gtest/gtest.h>

#include <cstring>

#include "download/url_history.h"
#include "platform/files.h"
#include "base/text.h"
#include "test_support.h"

namespace cz {
namespace {

// Sets the fields a record keeps and a lookup compares: the URL, an HTTP kind, the state and a
// destination.
DownloadTask Task(std::u16string url, int32_t state = kTaskDone) {
  DownloadTask t;
  t.url = std::move(url);
  t.urlKind = kUrlHttp;
  t.state = state;
  t.destination = u"/lyrics/a.lrc";
  return t;
}

// Reads four bytes at a byte offset in host byte order.
int32_t IntAt(const std::string& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// The header begins with a 39-character UTF-16LE title (78 bytes) followed by 50 zero bytes. In
// each record, strings sit at fixed offsets (URL at 0, destination at 520, second key at 1632,
// referrer at 2152) and 4-byte integers lie between them, with secondKeyUsed stored as 1.
TEST(UrlHistory, WritesTheRecordLayout) {
  test::TempDir dir;
  CUrlHistory history(U16(dir.File("URLHisty.bin")));
  DownloadTask t = Task(u"http://h/a.lrc");
  t.saveMode = 2;
  t.SetPurpose(2);
  t.created = 9000;
  t.status = 200;
  t.secondKeyUsed = true;
  t.secondKey = u"key";
  t.referrer = u"http://ref/";
  ASSERT_EQ(history.Record(t), kOk);
  const std::string b = test::ReadFileBytes(dir.File("URLHisty.bin"));
  ASSERT_EQ(b.size(), kUrlHistoryHeaderSize + kUrlHistoryRecordSize);
  EXPECT_EQ(Utf16FromLittleEndian(b.substr(0, 78)), u"Download URL History File VERSION 1.2.5");
  EXPECT_EQ(b.substr(78, 50), std::string(50, '\0'));
  const std::string r = b.substr(kUrlHistoryHeaderSize);
  EXPECT_EQ(Utf16FromLittleEndian(r.substr(0, 28)), u"http://h/a.lrc");
  EXPECT_EQ(Utf16FromLittleEndian(r.substr(520, 26)), u"/lyrics/a.lrc");
  EXPECT_EQ(IntAt(r, 1564), 2);
  EXPECT_EQ(IntAt(r, 1576), kTaskDone);
  EXPECT_EQ(IntAt(r, 1600), 2);
  EXPECT_EQ(IntAt(r, 1608), 9000);
  EXPECT_EQ(IntAt(r, 1612), kUrlHttp);
  EXPECT_EQ(IntAt(r, 1624), 200);
  EXPECT_EQ(IntAt(r, 1628), 1);
  EXPECT_EQ(Utf16FromLittleEndian(r.substr(1632, 6)), u"key");
  EXPECT_EQ(Utf16FromLittleEndian(r.substr(2152, 22)), u"http://ref/");
}

// A match needs the same case-sensitive URL, the same keyed or unkeyed state, and an equal second
// key when one is used.
TEST(UrlHistory, MatchesByExactUrlKindAndSecondKey) {
  test::TempDir dir;
  CUrlHistory history(U16(dir.File("URLHisty.bin")));
  DownloadTask keyed = Task(u"http://h/k");
  keyed.secondKeyUsed = true;
  keyed.secondKey = u"one";
  ASSERT_EQ(history.Record(Task(u"http://h/a")), kOk);
  ASSERT_EQ(history.Record(keyed), kOk);
  UrlHistoryRecord found;
  EXPECT_TRUE(history.Find(Task(u"http://h/a"), found));
  EXPECT_FALSE(history.Find(Task(u"http://h/A"), found));
  EXPECT_FALSE(history.Find(Task(u"http://h/k"), found));  // one keyed, one not
  DownloadTask other = keyed;
  other.secondKey = u"two";
  EXPECT_FALSE(history.Find(other, found));
  EXPECT_TRUE(history.Find(keyed, found));
  // Only records of HTTP downloads are looked up.
  DownloadTask ftp = Task(u"http://h/f");
  ftp.urlKind = kUrlFtp;
  ASSERT_EQ(history.Record(ftp), kOk);
  EXPECT_FALSE(history.Find(Task(u"http://h/f"), found));
}

// Recording the same URL again overwrites its record, so one record remains holding the newer
// state. A default record added to the file is filled by the next Record, keeping the count at 2;
// only the third URL makes the file grow.
TEST(UrlHistory, OverwritesAMatchThenFillsAFreeRecordThenAppends) {
  test::TempDir dir;
  const std::string path = dir.File("URLHisty.bin");
  CUrlHistory history(U16(path));
  ASSERT_EQ(history.Record(Task(u"http://h/a", kTaskFailed)), kOk);
  ASSERT_EQ(history.Record(Task(u"http://h/a", kTaskDone)), kOk);
  std::vector<UrlHistoryRecord> records;
  ASSERT_TRUE(ParseUrlHistory(test::ReadFileBytes(path), records));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].state, kTaskDone);
  // A free record is reused before the file grows.
  records.push_back(UrlHistoryRecord{});
  test::WriteFileBytes(path, SerializeUrlHistory(records));
  ASSERT_EQ(history.Record(Task(u"http://h/b")), kOk);
  ASSERT_TRUE(ParseUrlHistory(test::ReadFileBytes(path), records));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].url, u"http://h/b");
  ASSERT_EQ(history.Record(Task(u"http://h/c")), kOk);
  ASSERT_TRUE(ParseUrlHistory(test::ReadFileBytes(path), records));
  EXPECT_EQ(records.size(), 3u);
}

// Both a file of 1 MiB of zeros and one with a foreign header parse as holding no records, and
// Find matches nothing in them.
TEST(UrlHistory, ABigOrForeignFileStartsAfresh) {
  test::TempDir dir;
  const std::string path = dir.File("URLHisty.bin");
  CUrlHistory history(U16(path));
  for (const std::string& bytes :
       {std::string(1048576, '\0'), std::string("not a history file at all") + std::string(200, 'x')}) {
    test::WriteFileBytes(path, bytes);
    UrlHistoryRecord found;
    EXPECT_FALSE(history.Find(Task(u"http://h/a"), found));
    std::vector<UrlHistoryRecord> records;
    EXPECT_TRUE(ParseUrlHistory(test::ReadFileBytes(path), records));
    EXPECT_TRUE(records.empty());
  }
}

TEST(UrlHistory, NeverGrowsPastItsBound) {
  test::TempDir dir;
  const std::string path = dir.File("URLHisty.bin");
  std::vector<UrlHistoryRecord> records;
  // The number of whole records that fit after the header within kUrlHistoryMaxBytes.
  const size_t full = (kUrlHistoryMaxBytes - kUrlHistoryHeaderSize) / kUrlHistoryRecordSize;
  for (size_t i = 0; i < full; ++i) records.push_back(UrlHistoryRecord::Of(Task(u"http://h/" + IntToText(i))));
  test::WriteFileBytes(path, SerializeUrlHistory(records));
  CUrlHistory history(U16(path));
  ASSERT_EQ(history.Record(Task(u"http://h/new")), kOk);
  EXPECT_LE(*FileSize(U16(path)), kUrlHistoryMaxBytes);
  UrlHistoryRecord found;
  EXPECT_TRUE(history.Find(Task(u"http://h/new"), found));
  // To stay within the bound, the first record written is the one dropped; the second one
  // survives.
  EXPECT_FALSE(history.Find(Task(u"http://h/0"), found));  // the oldest gave way
  EXPECT_TRUE(history.Find(Task(u"http://h/1"), found));
}

}  // namespace
}  // namespace cz
