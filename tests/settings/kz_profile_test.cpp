/*
 * Tests CKzProfile. The proxy is read either from separate server and port keys or from an older
 * single "host:port" value in the shared AppSettings store. The server name is stored in
 * config2.ini in the program folder.
 */
#include "settings/kz_profile.h"

#include <gtest/gtest.h>

#include "platform/app_paths.h"
#include "base/text.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"
#include "test_support.h"

namespace cz {
namespace {

TEST(CKzProfile, ProxyComesFromItsKeysOrTheOlderSingleValue) {
  CProfile& s = AppSettings();
  std::u16string host;
  int32_t port = 0;
  CKzProfile kz;
  // With no proxy settings GetProxy returns false, yet it still sets port to 80.
  EXPECT_FALSE(kz.GetProxy(host, port));  // direct by default
  EXPECT_EQ(port, 80);
  s.PutInt(kMainSection, u"ProxyType", 4);
  // With ProxyType 4 and only the single value, "old.example:3128" is split into host and port.
  s.PutString(kMainSection, u"Proxy", u"old.example:3128");
  EXPECT_TRUE(kz.GetProxy(host, port));
  EXPECT_EQ(host, u"old.example");
  EXPECT_EQ(port, 3128);
  s.PutString(kMainSection, u"ProxyServer", u"proxy.example");
  // ProxyServer takes precedence over the single value, and a port of 0 falls back to 80.
  s.PutInt(kMainSection, u"ProxyPort", 0);
  EXPECT_TRUE(kz.GetProxy(host, port));
  EXPECT_EQ(host, u"proxy.example");
  EXPECT_EQ(port, 80);
  // AppSettings outlives this test, so ProxyType is left at 1 rather than 4.
  s.PutInt(kMainSection, u"ProxyType", 1);
}

TEST(CKzProfile, ServerIsReadOnceAndWrittenToConfig2) {
  CKzProfile kz;
  EXPECT_EQ(kz.GetServer(), u"127.0.0.1");
  kz.SetServer(u"lyrics.example");
  kz.SetEdition(2);
  EXPECT_EQ(kz.GetServer(), u"lyrics.example");
  // The file is compared byte for byte. SetEdition(2) is stored as "edition=chinese" next to the
  // server.
  EXPECT_EQ(test::ReadFileBytes(U8(AppDir() + u"config2.ini")),
            "[cadenzo]\r\nKzServer=lyrics.example\r\nedition=chinese\r\n");
  // A new object reads the stored server back, so the value persists beyond the object that wrote
  // it.
  CKzProfile fresh;
  EXPECT_EQ(fresh.GetServer(), u"lyrics.example");
}

}  // namespace
}  // namespace cz
