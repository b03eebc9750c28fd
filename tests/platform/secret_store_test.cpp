// The secret store opens libsecret when it is first needed; with a session bus that does not
// answer, storing is refused (the caller keeps the value) and nothing is found.
#include "platform/secret_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace cz {
namespace {

class UnansweredBus {
 public:
  UnansweredBus() {
    if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS")) savedBus_ = bus;
    unsetenv("CADENZO_NO_SECRET_SERVICE");
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  }
  ~UnansweredBus() {
    setenv("CADENZO_NO_SECRET_SERVICE", "1", 1);
    if (savedBus_.empty()) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    else setenv("DBUS_SESSION_BUS_ADDRESS", savedBus_.c_str(), 1);
  }

 private:
  std::string savedBus_;
};

TEST(SecretStore, AServiceThatDoesNotAnswerRefusesToStoreAndFindsNothing) {
#if defined(__SANITIZE_THREAD__)
  // libsecret works on glib's own threads and locks, which are built without the thread checker:
  // it reports their hand-offs as races and double locks. The release and address checks run it.
  GTEST_SKIP() << "glib is not built for the thread checker";
#endif
  UnansweredBus bus;
  ASSERT_TRUE(SecretStore::Available()) << "libsecret could not be opened";
  EXPECT_FALSE(SecretStore::Store(u"HKEY_CURRENT_USER\\Software\\Cadenzo\\ProxyPass", u"hunter2"));
  EXPECT_EQ(SecretStore::Lookup(u"HKEY_CURRENT_USER\\Software\\Cadenzo\\ProxyPass"), std::nullopt);
  SecretStore::Clear(u"HKEY_CURRENT_USER\\Software\\Cadenzo\\ProxyPass");
}

TEST(SecretStore, TurnedOffItIsNotAsked) {
  EXPECT_FALSE(SecretStore::Available());
  EXPECT_FALSE(SecretStore::Store(u"x", u"y"));
}

}  // namespace
}  // namespace cz
