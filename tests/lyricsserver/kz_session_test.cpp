// CKzClientSession against the independent Python server over real TCP on loopback.
#include <gtest/gtest.h>

#include "lyricsserver/kz_client_session.h"
#include "lyricsserver/kz_names.h"
#include "base/text.h"
#include "runtime/log.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"
#include "test_server.h"
#include "test_support.h"

namespace cz {
namespace {

using test::LyricsTestServer;

// Pairs the search's result with the answer it filled.
struct Outcome {
  NetResult result;
  KzMsgRetSearch answer;
};

// Runs one search in a fresh session against the test server on loopback. Search runs only when
// Connect succeeds, so a failed connect leaves the answer as constructed. Page 0 asks for the
// first page.
Outcome Search(const LyricsTestServer& server, std::u16string_view artist, std::u16string_view title, int page = 0,
               NetTimeouts timeouts = {}) {
  CKzClientSession session;
  session.Init(u"test");
  session.SetServer("127.0.0.1", server.Port());
  session.SetTimeouts(timeouts);
  Outcome o;
  o.result = session.Connect();
  if (o.result.Ok()) o.result = session.Search(artist, title, true, page, o.answer);
  return o;
}

// Each form pairs a way of answering with a way of ending the HTTP body, using 50-byte chunks, and
// every form must give the same entries. The session counts pages from 0, so page 1 is the second
// page, which holds the one remaining entry.
TEST(KzClientSession, FindsEntriesPageByPageInEveryForm) {
  const char* forms[][2] = {{"--answer=auto", "--framing=length"},
                            {"--answer=plain", "--framing=chunked"},
                            {"--answer=wrapped", "--framing=close"}};
  for (const auto& form : forms) {
    SCOPED_TRACE(std::string(form[0]) + " " + form[1]);
    LyricsTestServer server({form[0], form[1], "--chunk-size=50"});
    ASSERT_TRUE(server.Started());
    Outcome o = Search(server, u"harbour lights", u"tide");
    ASSERT_TRUE(o.result.Ok()) << U8(o.result.text);
    EXPECT_EQ(o.answer.pageCount, 2);
    ASSERT_EQ(o.answer.files.size(), 2u);
    EXPECT_EQ(o.answer.files[0].title, u"Evening Tide");
    EXPECT_EQ(o.answer.files[0].artist, u"The Harbour Lights");
    EXPECT_EQ(o.answer.files[0].album, u"Coastline");
    EXPECT_EQ(o.answer.files[0].linkType, kKzLinkUrl);
    EXPECT_EQ(o.answer.files[0].link, U16(server.Url("/files/evening-tide.lrc")));
    o = Search(server, u"harbour lights", u"tide", 1);
    ASSERT_TRUE(o.result.Ok());
    EXPECT_EQ(o.answer.curPage, 1);
    ASSERT_EQ(o.answer.files.size(), 1u);
    EXPECT_EQ(o.answer.files[0].title, u"Night Tide");
  }
}

// The recorded request must start with the XML declaration and carry these attributes. ClientName
// includes the name given to Init, and ClientCharEncoding may have any value. Page 0 writes no
// RequestPage, and the ampersand in the title shows that escaping holds in both directions.
TEST(KzClientSession, SendsTheRequestTheServerExpects) {
  test::TempDir dir;
  LyricsTestServer server({"--record=" + dir.File("request.xml")});
  ASSERT_TRUE(server.Started());
  const Outcome o = Search(server, u"\u5c0f\u6cb3", u"\u6708\u5149 & \u98ce");
  ASSERT_TRUE(o.result.Ok()) << U8(o.result.text);
  ASSERT_EQ(o.answer.files.size(), 1u);
  EXPECT_EQ(o.answer.files[0].title, u"\u6708\u5149 & \u98ce");
  const std::string request = test::ReadFileBytes(dir.File("request.xml"));
  EXPECT_TRUE(request.starts_with("<?xml version=\"1.0\" encoding='utf-8'?>")) << request;
  for (const char* attribute : {"filetype=\"lyrics\"", "ProtoVer=\"0.9\"", "ClientName=\"Cadenzo for test\"",
                                "ClientVer=\"" CADENZO_VERSION "\"", "ClientCharEncoding=\""})
    EXPECT_NE(request.find(attribute), std::string::npos) << attribute << " in " << request;
  EXPECT_EQ(request.find("RequestPage"), std::string::npos);
}

// The server's not-found result is passed through as the session's result and text.
TEST(KzClientSession, NotFoundIsTheServersResult) {
  LyricsTestServer server;
  ASSERT_TRUE(server.Started());
  const Outcome o = Search(server, u"nobody", u"nothing");
  EXPECT_EQ(o.result.code, kNotFound);
  EXPECT_EQ(o.result.text, u"Not found.");
}

// Each misbehaviour ends in its result code, within the (short) time-outs.
TEST(KzClientSession, MisbehavingServersGiveTheirResultCodes) {
  // A slow server that still finishes within the time-outs succeeds, even with 3-byte chunks. Each
  // other case ends in its listed code: a bad digest, a short packet, another key, an HTML page
  // (accepted as plain and then failing to parse), a 404 page (no packet), a redirect, a body cut
  // short, or no reply in time. Failures carry ResultText of their code, and success carries an
  // empty text.
  struct Case {
    std::vector<std::string> options;
    Result result;
  } cases[] = {
      {{"--misbehave=trickle"}, kOk},
      {{"--misbehave=trickle", "--framing=chunked", "--chunk-size=3"}, kOk},
      {{"--misbehave=bad-digest"}, kInvalidSignature},
      {{"--misbehave=short-packet"}, kBadMessage},
      {{"--misbehave=html"}, kParseXmlFailed},
      {{"--misbehave=404"}, kInvalidPackageVersion},
      {{"--misbehave=redirect"}, kBadMessage},
      {{"--misbehave=truncate"}, kHttpIncompleteBody},
      {{"--misbehave=truncate", "--framing=chunked", "--chunk-size=40"}, kHttpIncompleteBody},
      {{"--misbehave=hang"}, kWsaTimedOut},
      {{"--misbehave=stall"}, kWsaTimedOut},
      {{"--misbehave=delay", "--delay=5"}, kWsaTimedOut},
      {{"--key=SomeOther1"}, kInvalidSignature},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.front());
    LyricsTestServer server(c.options);
    ASSERT_TRUE(server.Started());
    const Outcome o = Search(server, u"harbour", u"evening", 0, {5000, 5000, 1500});
    EXPECT_EQ(o.result.code, c.result) << U8(o.result.text);
    EXPECT_EQ(o.result.text, c.result == kOk ? u"" : ResultText(c.result));
  }
}

// The answer file replaces the server's reply. The root must be return and orgcmd must name
// search, in any case. Result names are read in any case; an unlisted one gives kKzUnknownError
// and a missing one kKzBadCmdParam. A song entry reads as lyrics, and no PageCount means one page.
TEST(KzClientSession, AnswersAreCheckedBeforeTheyAreBelieved) {
  struct Case {
    const char* name;
    const char* xml;
    Result result;
  } cases[] = {
      {"root is not return", "<search orgcmd='search' result='OK' filetype='lyrics'/>", kKzCmdNotMatch},
      {"answers another command", "<return orgcmd='login' result='OK' filetype='lyrics'/>", kKzCmdNotMatch},
      {"result in lower case", "<return orgcmd='search' result='not_found' filetype='lyrics'/>", kNotFound},
      {"result not in the table", "<return orgcmd='search' result='SERVER_ON_FIRE' filetype='lyrics'/>",
       kKzUnknownError},
      {"no result", "<return orgcmd='search' filetype='lyrics'/>", kKzBadCmdParam},
      {"song entries, no PageCount",
       "<return orgcmd='SEARCH' result='OK' filetype='lyrics'><fileinfo filetype='song' title='t'/></return>", kOk},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFileBytes(dir.File("answer.xml"), std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n") + c.xml);
    LyricsTestServer server({"--answer-xml=" + dir.File("answer.xml")});
    ASSERT_TRUE(server.Started());
    const Outcome o = Search(server, u"a", u"b");
    EXPECT_EQ(o.result.code, c.result);
    if (c.result != kOk) continue;
    EXPECT_EQ(o.answer.pageCount, 1);
    ASSERT_EQ(o.answer.files.size(), 1u);
    EXPECT_EQ(o.answer.files[0].fileType, kKzFileLyrics);
  }
}

// The proxy settings go into the app settings, and the proxy server demands the given credentials.
// The type is set back to 1 before any assertion, so a failure cannot leave the proxy on for later
// tests.
TEST(KzClientSession, GoesThroughTheConfiguredProxy) {
  LyricsTestServer server;
  LyricsTestServer proxy({"--proxy-auth=dXNlcjpwYXNz"});
  ASSERT_TRUE(server.Started() && proxy.Started());
  CProfile& s = AppSettings();
  s.PutInt(kMainSection, keys::kProxyType.key, 4);
  s.PutString(kMainSection, keys::kProxyServer.key, u"127.0.0.1");
  s.PutInt(kMainSection, keys::kProxyPort.key, proxy.Port());
  s.PutString(kMainSection, keys::kBase64ProxyUserPass.key, u"dXNlcjpwYXNz");
  const Outcome o = Search(server, u"harbour", u"morning");
  s.PutInt(kMainSection, keys::kProxyType.key, 1);
  ASSERT_TRUE(o.result.Ok()) << U8(o.result.text);
  ASSERT_EQ(o.answer.files.size(), 1u);
  EXPECT_EQ(o.answer.files[0].title, u"Morning Tide");
}

// The key comes from the settings at each search: the server's own key succeeds and another fails
// the signature. The log names the account number but neither key.
TEST(KzClientSession, TheAccountKeyIsASettingAndNeverLogged) {
  LyricsTestServer server({"--key=AnotherKey"});
  ASSERT_TRUE(server.Started());
  AppSettings().PutString(kMainSection, keys::kLyricsAccountKey.key, u"AnotherKey");
  EXPECT_TRUE(Search(server, u"harbour", u"night").result.Ok());
  AppSettings().PutString(kMainSection, keys::kLyricsAccountKey.key, u"WrongKey12");
  EXPECT_EQ(Search(server, u"harbour", u"night").result.code, kInvalidSignature);
  const std::string log = test::ReadFileBytes(U8(CLog::Instance().FilePath()));
  EXPECT_NE(log.find("account: 4"), std::string::npos) << log;
  EXPECT_EQ(log.find("AnotherKey"), std::string::npos);
  EXPECT_EQ(log.find("WrongKey12"), std::string::npos);
}

}  // namespace
}  // namespace cz
