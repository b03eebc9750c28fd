/*
 * Tests CProfile on two backends. The ini-file tests use the IniProfile fixture, which gives each
 * test a fresh file. Others use AppSettings, which is addressed like the registry and kept in the
 * program folder. The checks cover defaults that stick, integer parsing, direct writes, keeping
 * the file's encoding, refusing line breaks, LoadAll caching, Base64-hidden entries, how names are
 * resolved, typed values, the permissions of the private store and thread safety.
 */
#include "settings/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>
#include <vector>

#include "platform/app_paths.h"
#include "platform/codepage.h"
#include "base/text.h"
#include "settings/settings_keys.h"
#include "test_support.h"

namespace cz {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

class IniProfile : public ::testing::Test {
 protected:
  // "Main" is the section passed to Open. The file does not exist until something writes to it.
  void SetUp() override { profile.Open(U16(dir.File("test.ini")), u"Main"); }
  std::string File() { return ReadFileBytes(dir.File("test.ini")); }
  TempDir dir;
  CProfile profile;
};

TEST_F(IniProfile, ADefaultSticksUntilTheKeyIsWritten) {
  EXPECT_EQ(profile.GetInt(u"S", u"k", 5), 5);
  // The first default, 5, is remembered for the key. A later call with default 7 still returns 5
  // until PutInt stores a value.
  EXPECT_EQ(profile.GetInt(u"S", u"k", 7), 5);
  EXPECT_TRUE(profile.PutInt(u"S", u"k", 9));
  EXPECT_EQ(profile.GetInt(u"S", u"k", 7), 9);
}

TEST_F(IniProfile, IntegersAreReadFromLeadingDigits) {
  WriteFileBytes(dir.File("test.ini"), "[S]\r\na=abc\r\nb= 12\r\nc=-3x\r\n");
  // A present value with no leading digits reads as 0, not as the default. An empty key name gives
  // the default for GetInt but an empty string for GetString.
  EXPECT_EQ(profile.GetInt(u"S", u"a", 4), 0);
  EXPECT_EQ(profile.GetInt(u"S", u"b", 4), 12);
  EXPECT_EQ(profile.GetInt(u"S", u"c", 4), -3);
  EXPECT_EQ(profile.GetInt(u"S", u"", 4), 4);
  EXPECT_EQ(profile.GetString(u"S", u"", u"x"), u"");
}

TEST_F(IniProfile, WritesGoStraightToTheFile) {
  EXPECT_TRUE(profile.PutString(u"Recent", u"Pl0", u"/music/\u4E2D.m3u"));
  EXPECT_TRUE(profile.PutInt(u"Recent", u"Count", 1));
  // The value is written as UTF-8, with CR LF line ends.
  EXPECT_EQ(File(), "[Recent]\r\nPl0=/music/\xE4\xB8\xAD.m3u\r\nCount=1\r\n");
  CProfile other;
  other.Open(U16(dir.File("test.ini")), u"Recent");
  // A second CProfile on the same file matches section and key without regard to case.
  EXPECT_EQ(other.GetString(u"recent", u"PL0", u""), u"/music/\u4E2D.m3u");
}

TEST_F(IniProfile, LineBreaksInAValueAreRefusedAndChangeNothing) {
  ASSERT_TRUE(profile.PutString(u"S", u"a", u"1"));
  // Accepting this value would inject an "[Evil]" section. It is refused, and a key containing LF
  // is refused the same way.
  EXPECT_FALSE(profile.PutString(u"S", u"a", u"2\r\n[Evil]\r\nx=1"));
  EXPECT_FALSE(profile.PutString(u"S", u"b\n", u"1"));
  EXPECT_EQ(File(), "[S]\r\na=1\r\n");
  EXPECT_EQ(profile.GetString(u"S", u"a", u""), u"1");
}

TEST_F(IniProfile, AFileInTheSystemCodePageKeepsItsEncoding) {
  // The code page is process-wide, so it is reset at the end. The test expects byte 0xC6 to read
  // as U+0416 and to be written back as the same byte.
  SetSystemCodePage(1251);
  WriteFileBytes(dir.File("test.ini"), "[S]\r\nname=\xC6\r\n");  // not UTF-8: code page bytes
  EXPECT_EQ(profile.GetString(u"S", u"name", u""), u"\u0416");
  EXPECT_TRUE(profile.PutString(u"S", u"other", u"\u0416"));
  EXPECT_EQ(File(), "[S]\r\nname=\xC6\r\nother=\xC6\r\n");
  SetSystemCodePage(0);
}

TEST_F(IniProfile, AUtf8MarkAndUtf16FilesAreEditedInPlace) {
  // The UTF-8 mark is kept ahead of the edited text.
  WriteFileBytes(dir.File("test.ini"), "\xEF\xBB\xBF[S]\r\na=1\r\n");
  EXPECT_TRUE(profile.PutString(u"S", u"a", u"2"));
  EXPECT_EQ(File(), "\xEF\xBB\xBF[S]\r\na=2\r\n");
  // A 12-byte UTF-16LE file with its mark. The new "b=" line is appended in 16-bit little-endian
  // units, making 22 bytes.
  WriteFileBytes(dir.File("test.ini"), std::string("\xFF\xFE[\0S\0]\0\r\0\n\0", 12));
  EXPECT_TRUE(profile.PutString(u"S", u"b", u"\u4E2D"));
  EXPECT_EQ(File(), std::string("\xFF\xFE[\0S\0]\0\r\0\n\0b\0=\0\x2D\x4E\r\0\n\0", 22));
}

TEST_F(IniProfile, AnUnreadableFileFailsTheWriteAndIsLeftAlone) {
  // Root can read a file even with mode 0200, so the test skips itself.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteFileBytes(dir.File("test.ini"), "[S]\r\na=1\r\n");
  // The file is write-only, so the read that comes before any edit fails and PutInt must leave the
  // file as it was.
  chmod(dir.File("test.ini").c_str(), 0200);
  EXPECT_FALSE(profile.PutInt(u"S", u"a", 2));
  chmod(dir.File("test.ini").c_str(), 0600);
  EXPECT_EQ(File(), "[S]\r\na=1\r\n");
}

TEST_F(IniProfile, LoadAllReadsTheFileOnceAndTheFirstOfTwoKeysWins) {
  WriteFileBytes(dir.File("test.ini"), "[Lang]\r\nHello=Bonjour\r\nHello=Salut\r\n[Menu]\r\nOpen=Ouvrir\r\n");
  profile.LoadAll();
  // Emptying the file after LoadAll shows that later reads come from the cache. The first of the
  // two Hello lines is the one kept.
  WriteFileBytes(dir.File("test.ini"), "");  // later reads must not need the file
  EXPECT_EQ(profile.GetString(u"lang", u"hello", u"?"), u"Bonjour");
  EXPECT_EQ(profile.GetString(u"Menu", u"Open", u"?"), u"Ouvrir");
}

TEST_F(IniProfile, EncodedStringsHideKeyAndValue) {
  ASSERT_TRUE(profile.PutEncodedString(u"Main", u"CheckVerTime", u"2026-12-13"));
  const std::string file = File();
  EXPECT_EQ(file.find("CheckVerTime"), std::string::npos);
  EXPECT_EQ(file.find("2026"), std::string::npos);
  // The 12-byte key encodes to exactly 16 Base64 characters with no padding, so the "=" here is
  // the ini separator.
  EXPECT_NE(file.find("Q2hlY2tWZXJUaW1l="), std::string::npos);  // Base64 of the key, '=' free
  EXPECT_NE(file.find("MjAyNi0xMi0xMw??"), std::string::npos);   // padding written as '?'
  EXPECT_EQ(profile.GetEncodedString(u"Main", u"CheckVerTime", u""), u"2026-12-13");
  EXPECT_EQ(profile.GetEncodedString(u"Main", u"Missing", u"def"), u"def");
}

TEST(Profile, RelativeIniNamesLiveInTheProgramFolder) {
  CProfile p;
  p.Open(u"config2.ini", u"cadenzo");
  EXPECT_FALSE(p.IsRegistry());
  // A relative ini name is placed in the program folder.
  EXPECT_EQ(p.Location(), AppDir() + u"config2.ini");
  p.Open(u"HKEY_CURRENT_USER\\Software\\X", u"Main");
  EXPECT_TRUE(p.IsRegistry());
  // A recognised root makes it a registry location, stored with a trailing backslash.
  EXPECT_EQ(p.Location(), u"HKEY_CURRENT_USER\\Software\\X\\");
  p.Open(u"HKEY_NOWHERE\\X", u"Main");  // not a root: a file name
  EXPECT_FALSE(p.IsRegistry());
}

TEST(Profile, RegistryValuesAreTypedAndKeepTheirType) {
  CProfile& s = AppSettings();
  // 50 is the value GetSetting returns for kVolume in a fresh store.
  EXPECT_EQ(GetSetting(s, keys::kVolume), 50);
  ASSERT_TRUE(s.PutInt(keys::kPlayer, u"Volume", 80));
  ASSERT_TRUE(s.PutString(keys::kPlayer, u"Text", u"12abc"));
  EXPECT_EQ(GetSetting(s, keys::kVolume), 80);
  // An integer can be read as text and text as an integer from its leading digits. With size 3,
  // ReadString returns "12".
  EXPECT_EQ(s.GetString(keys::kPlayer, u"Volume", u""), u"80");
  EXPECT_EQ(s.GetInt(keys::kPlayer, u"Text", 0), 12);
  EXPECT_EQ(s.GetString(keys::kPlayer, u"Missing", u"d"), u"d");
  EXPECT_EQ(s.ReadString(keys::kPlayer, u"Text", u"", 3), u"12");
}

TEST(Profile, PasswordsWithoutASecretServiceStayInThePrivateStore) {
  CProfile& s = AppSettings();
  ASSERT_TRUE(s.PutString(kMainSection, u"ProxyPass", u"s3cret"));
  EXPECT_EQ(s.GetString(kMainSection, u"ProxyPass", u""), u"s3cret");
  struct stat st {};
  ASSERT_EQ(stat(U8(AppDir() + u"registry.reg").c_str(), &st), 0);
  // The store file must have no group or other permission bits.
  EXPECT_EQ(st.st_mode & 0077, 0u);
}

TEST(Profile, AppSettingsIsSafeFromManyThreads) {
  CProfile& s = AppSettings();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        s.PutInt(keys::kDownload, U16("t" + std::to_string(t)).c_str(), i);
        EXPECT_EQ(s.GetString(keys::kDownload, U16("t" + std::to_string(t)).c_str(), u""), IntToText(i));
      }
    });
  for (auto& th : threads) th.join();
}

}  // namespace
}  // namespace cz
