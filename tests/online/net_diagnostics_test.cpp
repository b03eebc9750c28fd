// The network error report's texts and the connection test against the independent Python server.
#include <gtest/gtest.h>

#include "online/net_diagnostics.h"
#include "base/text.h"
#include "settings/profile.h"
#include "test_server.h"

namespace cz {
namespace {

using test::LyricsTestServer;

// Serves as both the connection-test log and the report view: NewLine starts a line with CRLF and
// Continue appends to it, so the log begins with "\r\n".
class Recorder : public IConnectionTestLog, public INetReportView {
 public:
  void NewLine(const std::u16string& text) override { log += "\r\n" + U8(text); }
  void Continue(const std::u16string& text) override { log += U8(text); }
  void ShowErrorDialog(const std::u16string& message, const std::u16string& help) override {
    dialogs.push_back({U8(message), U8(help)});
  }
  void ShowMessage(const std::u16string& text) override { messages.push_back(U8(text)); }
  std::string log;
  std::vector<std::pair<std::string, std::string>> dialogs;
  std::vector<std::string> messages;
};

// Codes a user can act on get a dialog with help and the rest a plain message box; both carry
// "Error Code: N,  text", with two spaces after the comma.
TEST(NetErrorReport, HelpsWithWhatUsersCanCure) {
  const struct {
    Result code;
    const char* helpStart;  // null: a message box alone
  } cases[] = {{kHttpUnauthorized, "If you access internet via the the network proxy"},
               {kHttpForbidden, "If you access internet via the the network proxy"},
               {kWsaTimedOut, "The server may be too busy"},
               {kWsaConnRefused, "1. First make sure"},
               {kHttpBadUrl, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Recorder r;
    ReportNetError(r, c.code);
    const std::string message = "Error Code: " + std::to_string(c.code) + ",  " + U8(ResultText(c.code));
    if (c.helpStart) {
      ASSERT_EQ(r.dialogs.size(), 1u);
      EXPECT_EQ(r.dialogs[0].first, message);
      // rfind at position 0 is a starts-with test on the help text.
      EXPECT_EQ(r.dialogs[0].second.rfind(c.helpStart, 0), 0u) << r.dialogs[0].second;
    } else {
      EXPECT_TRUE(r.dialogs.empty());
      EXPECT_EQ(r.messages, std::vector<std::string>{message});
    }
  }
  // The refused-connection help goes on past its first step on a new line.
  EXPECT_NE(MakeNetErrorReport(kWsaConnRefused).help.find(u"\r\n2. Check whether"), std::u16string::npos);
}

// Port 1 on loopback is expected to refuse; the failure is logged with its socket number and
// reported once through the dialog.
TEST(ConnectionTest, ARefusedConnectionIsLoggedAndReported) {
  Recorder r;
  EXPECT_FALSE(RunConnectionTest(r, r, {u"Cadenzo test", "127.0.0.1", 1}));
  EXPECT_NE(r.log.find("\r\nConnected FAILED, Error: 10061, "), std::string::npos) << r.log;
  ASSERT_EQ(r.dialogs.size(), 1u);
  EXPECT_NE(r.dialogs[0].second.find("2. Check whether"), std::string::npos);
}

// The log must open with the user agent and the proxy setting, then show the test search answered
// with no results; success shows no dialog.
TEST(ConnectionTest, ListsWhatTheServerAnswered) {
  LyricsTestServer server;
  ASSERT_TRUE(server.Started());
  Recorder r;
  EXPECT_TRUE(RunConnectionTest(r, r, {u"Cadenzo test", "127.0.0.1", server.Port()}));
  EXPECT_EQ(r.log.rfind("\r\nCadenzo test\r\nYour internet setting:\r\nNo Proxy is used.\r\n\r\n", 0), 0u) << r.log;
  EXPECT_NE(r.log.find("\r\nSucceeded.\r\nSearch lyrics artist: testsearch, title: testsearch ...\r\nGot 0 result:"
                       "\r\nOnline search works well."),
            std::string::npos)
      << r.log;
  EXPECT_TRUE(r.dialogs.empty());
}

// When an HTML page arrives instead of an answer, the dialog carries the page's text and the help
// points to proxy authentication.
TEST(ConnectionTest, AnHtmlPageInsteadOfAnAnswerShowsItsTextAndTheProxyHint) {
  LyricsTestServer server({"--misbehave=html"});
  ASSERT_TRUE(server.Started());
  Recorder r;
  EXPECT_FALSE(RunConnectionTest(r, r, {u"Cadenzo test", "127.0.0.1", server.Port()}));
  ASSERT_EQ(r.dialogs.size(), 1u);
  EXPECT_NE(r.dialogs[0].first.find("Oops"), std::string::npos) << r.dialogs[0].first;
  EXPECT_NE(r.dialogs[0].second.find("base64 user authentication"), std::string::npos);
}

// The proxy settings go into the shared profile; ProxyType is set back to 1 right after the run,
// before any check.
TEST(ConnectionTest, TheProxyPasswordNeverReachesTheLog) {
  LyricsTestServer server;
  ASSERT_TRUE(server.Started());
  CProfile& s = AppSettings();
  s.PutInt(kMainSection, u"ProxyType", 4);
  s.PutString(kMainSection, u"ProxyServer", u"127.0.0.1");
  s.PutInt(kMainSection, u"ProxyPort", server.Port());
  s.PutString(kMainSection, u"Base64ProxyUserPass", u"dXNlcjpzM2NyZXQ=");  // user:s3cret
  Recorder r;
  // The return value is not checked here; only the log is.
  RunConnectionTest(r, r, {u"Cadenzo test", "127.0.0.1", server.Port()});
  s.PutInt(kMainSection, u"ProxyType", 1);
  EXPECT_NE(r.log.find("Proxy is used, and the server is: 127.0.0.1:" + std::to_string(server.Port())),
            std::string::npos)
      << r.log;
  // The password shows as asterisks, while the proxy's address and port are logged in full.
  EXPECT_NE(r.log.find("Proxy's password is : ********"), std::string::npos) << r.log;
  // Neither the stored base64 text nor the plain password may appear anywhere in the log.
  EXPECT_EQ(r.log.find("dXNlcjpzM2NyZXQ"), std::string::npos);
  EXPECT_EQ(r.log.find("s3cret"), std::string::npos);
}

}  // namespace
}  // namespace cz
