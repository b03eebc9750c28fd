// CHttpClient against the independent Python server over real TCP on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "net/http_client.h"
#include "platform/codepage.h"
#include "base/text.h"
#include "test_server.h"
#include "test_support.h"

namespace cz {
namespace {

using test::LyricsTestServer;

// The outcome of one GET as Get assembles it; status and body are filled only by ReceiveResponse,
// so a failure at connect or send leaves status at 0.
struct Reply {
  NetResult result;
  int status = 0;
  std::string body;
};

// Get replaces a port or proxyPort of 0 with the server's port, so most tests set only the fields
// they vary.
struct GetOptions {
  std::u16string host = u"127.0.0.1";
  int port = 0;  // the server's
  NetTimeouts timeouts;
  const std::atomic<bool>* cancel = nullptr;
  bool proxy = false;
  int proxyPort = 0;
  std::u16string credentials;
};

// Each step runs only if the one before returned Ok, so result holds the first failure; a refused
// connection, for example, leaves result at kWsaConnRefused, status at 0 and no request sent.
Reply Get(const LyricsTestServer& server, std::u16string_view path, GetOptions o = {}) {
  CHttpClient client;
  client.SetTimeouts(o.timeouts);
  client.SetCancelFlag(o.cancel);
  client.SetUserAgent(u"Cadenzo test");
  client.SetRequest(o.host, path, u"", o.port ? o.port : server.Port());
  // SetProxy is called for every request, with the flag off for direct ones; the proxy is always
  // on loopback, at the server's port unless proxyPort is set, which lets a test pass its proxy
  // server as the server argument.
  client.SetProxy(o.proxy, u"127.0.0.1", o.proxyPort ? o.proxyPort : server.Port(), o.credentials);
  Reply reply;
  reply.result = client.Connect();
  if (reply.result.Ok()) reply.result = client.SendRequest();
  if (reply.result.Ok()) reply.result = client.ReceiveResponse(reply.status, reply.body);
  return reply;
}

// Raw bytes, so bodies are compared byte for byte with what the server served.
std::string Fixture(const std::string& name) {
  return test::ReadFileBytes(LyricsTestServer::FixturesPath() + "/" + name);
}

// Short time-outs stand in for the real 15 s and 30 s; generous enough for a loaded machine.
NetTimeouts Short() { return {5000, 5000, 1500}; }

// Six servers in all, three framings each with and without the trickle misbehaviour; the body must
// equal the fixture exactly every time, so the reader must join the pieces and stop where the
// framing marks the end.
TEST(HttpClient, ReadsEveryFramingAndATrickle) {
  const std::string expected = Fixture("evening-tide.lrc");
  for (const char* options : {"--framing=length", "--framing=chunked", "--framing=close"}) {
    for (bool trickle : {false, true}) {
      SCOPED_TRACE(std::string(options) + (trickle ? " one byte at a time" : ""));
      std::vector<std::string> args = {options, "--chunk-size=7"};
      if (trickle) args.push_back("--misbehave=trickle");
      // A new server for each combination, since its options are fixed when it is constructed.
      LyricsTestServer server(args);
      ASSERT_TRUE(server.Started());
      const Reply r = Get(server, u"/files/evening-tide.lrc");
      ASSERT_TRUE(r.result.Ok()) << U8(r.result.text);
      EXPECT_EQ(r.status, 200);
      EXPECT_EQ(r.body, expected);
    }
  }
}

// Close framing is not listed: when the end of the connection ends the body, a cut cannot be told
// from the end.
TEST(HttpClient, ACutBodyIsAnErrorNotPartialData) {
  for (const char* framing : {"--framing=length", "--framing=chunked"}) {
    SCOPED_TRACE(framing);
    LyricsTestServer server({framing, "--chunk-size=16", "--misbehave=truncate"});
    ASSERT_TRUE(server.Started());
    const Reply r = Get(server, u"/files/evening-tide.lrc");
    // A truncated body must fail with this code and its standard text rather than come back as Ok
    // with partial data.
    EXPECT_EQ(r.result.code, kHttpIncompleteBody);
    EXPECT_EQ(r.result.text, ResultText(kHttpIncompleteBody));
  }
}

// Non-200 answers are not failures: ReceiveResponse returns Ok and the caller reads the status.
TEST(HttpClient, StatusesOtherThan200AreHandedBack) {
  {
    LyricsTestServer server({"--misbehave=redirect"});
    ASSERT_TRUE(server.Started());
    // Built by hand instead of through Get because the Location header is reachable only through
    // client.Response().
    CHttpClient client;
    client.SetRequest(u"127.0.0.1", u"/files/x", u"", server.Port());
    ASSERT_TRUE(client.Connect().Ok());
    ASSERT_TRUE(client.SendRequest().Ok());
    int status = 0;
    std::string body;
    ASSERT_TRUE(client.ReceiveResponse(status, body).Ok());
    EXPECT_EQ(status, 302);
    // The redirect is handed back, not followed: the status stays 302 and the Location, which
    // names port 1, is only reported.
    EXPECT_EQ(client.Response().GetHeader(kRetLocation), "http://127.0.0.1:1/elsewhere");
  }
  LyricsTestServer server;
  ASSERT_TRUE(server.Started());
  // A missing file gives a normal 404 reply with an Ok result.
  const Reply r = Get(server, u"/files/no-such-file.lrc");
  ASSERT_TRUE(r.result.Ok());
  EXPECT_EQ(r.status, 404);
}

// Both misbehaviours leave the client waiting for data; with Short time-outs the result must be
// kWsaTimedOut, and the 60 s bound only catches a wait with no limit at all.
TEST(HttpClient, SilentServersTimeOut) {
  for (const char* misbehave : {"--misbehave=hang", "--misbehave=stall"}) {
    SCOPED_TRACE(misbehave);
    LyricsTestServer server({misbehave});
    ASSERT_TRUE(server.Started());
    GetOptions o;
    o.timeouts = Short();
    const auto t0 = std::chrono::steady_clock::now();
    const Reply r = Get(server, u"/files/evening-tide.lrc", o);
    EXPECT_EQ(r.result.code, kWsaTimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(60));
  }
}

// The 0.3 s delay is far below the default time-outs Get uses when no options are given, so the
// whole fixture must arrive.
TEST(HttpClient, ASlowServerWithinTheTimeOutIsWaitedFor) {
  LyricsTestServer server({"--misbehave=delay", "--delay=0.3"});
  ASSERT_TRUE(server.Started());
  const Reply r = Get(server, u"/files/evening-tide.lrc");
  ASSERT_TRUE(r.result.Ok()) << U8(r.result.text);
  EXPECT_EQ(r.body, Fixture("evening-tide.lrc"));
}

TEST(HttpClient, CancelEndsABlockedReceiveAtOnce) {
  LyricsTestServer server({"--misbehave=hang"});
  ASSERT_TRUE(server.Started());
  std::atomic<bool> cancel{false};
  GetOptions o;  // the real 30 s receive time-out
  o.cancel = &cancel;
  Reply r;
  // The worker writes r, and the main thread reads it only after join.
  std::thread worker([&] { r = Get(server, u"/files/evening-tide.lrc", o); });
  // Gives the worker time to reach the blocked receive that the flag is meant to interrupt.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto t0 = std::chrono::steady_clock::now();
  cancel = true;
  worker.join();
  EXPECT_EQ(r.result.code, kNetCancelled);
  // The 20 s bound is below the 30 s receive time-out, so only the cancel flag can end the wait in
  // time.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20));
}

// A port just released by a stopped server is taken as one nothing listens on, so connecting to it
// is refused.
TEST(HttpClient, ConnectFailuresCarryTheirSocketNumbers) {
  int freePort = 0;
  {
    LyricsTestServer server;
    ASSERT_TRUE(server.Started());
    freePort = server.Port();
  }
  GetOptions o;
  o.port = freePort;
  o.timeouts = Short();
  // Never checked for Started: Get uses it only to fill in the proxy port, since o.port names the
  // freed port.
  LyricsTestServer unused;
  Reply r = Get(unused, u"/", o);
  EXPECT_EQ(r.result.code, kWsaConnRefused);
  // A failure carries a readable text as well as the socket number.
  EXPECT_FALSE(r.result.text.empty());

  // The .invalid top-level domain is reserved and never resolves; resolvers report that with
  // different codes, so any of the three is accepted.
  o.host = u"no-such-host.invalid";
  r = Get(unused, u"/", o);
  EXPECT_TRUE(r.result.code == kWsaHostNotFound || r.result.code == kWsaTryAgain || r.result.code == kWsaNoData)
      << r.result.code;
}

TEST(HttpClient, EveryAddressOfANameIsTried) {
  // "localhost" names ::1 and 127.0.0.1; the server listens on IPv4 only.
  LyricsTestServer server;
  ASSERT_TRUE(server.Started());
  GetOptions o;
  o.host = u"localhost";
  // If ::1 is tried first its connection fails, and the fetch succeeds only by going on to
  // 127.0.0.1.
  const Reply r = Get(server, u"/files/night-tide.lrc", o);
  ASSERT_TRUE(r.result.Ok()) << U8(r.result.text);
  EXPECT_EQ(r.body, Fixture("night-tide.lrc"));
}

TEST(HttpClient, SpeaksIPv6) {
  LyricsTestServer server({"--host=::1"});
  // Without an IPv6 loopback the server cannot start, so the test is skipped rather than failed.
  if (!server.Started()) GTEST_SKIP() << "no IPv6 loopback here";
  GetOptions o;
  o.host = u"::1";
  const Reply r = Get(server, u"/files/night-tide.lrc", o);
  ASSERT_TRUE(r.result.Ok()) << U8(r.result.text);
  EXPECT_EQ(r.body, Fixture("night-tide.lrc"));
}

// The echo route sends the request head back as the body, so the body's first line is the request
// line the client wrote.
TEST(HttpClient, PathEncodingKeepsCharactersWhole) {
  struct Case {
    int codePage;
    std::u16string path;
    const char* line;
  } cases[] = {
      // U+6708 is D4 C2 in code page 936: both bytes encoded.
      {936, u"/echo/a b/\u6708#<\">%41", "GET /echo/a%20b/%D4%C2%23%3C%22%3E%41 HTTP/1.1"},
      // A single-byte character leaves the byte after it alone.
      {1252, u"/echo/caf\u00e9/x", "GET /echo/caf%E9/x HTTP/1.1"},
  };
  LyricsTestServer server;
  ASSERT_TRUE(server.Started());
  // In the first case the space becomes %20 and #, <, " and > are encoded, while the %41 already
  // in the path passes through as it is instead of becoming %2541.
  for (const auto& c : cases) {
    // The code page decides which bytes each character becomes before percent-encoding; it is
    // reset before the ASSERT so a failure cannot leave it set for later tests.
    SetSystemCodePage(c.codePage);
    const Reply r = Get(server, c.path);
    SetSystemCodePage(0);
    ASSERT_TRUE(r.result.Ok());
    EXPECT_EQ(r.body.substr(0, r.body.find("\r\n")), c.line);
    EXPECT_NE(r.body.find("\r\nHost: 127.0.0.1\r\n"), std::string::npos) << "the Host header carries no port";
    // The client asks the server to close the connection after its reply.
    EXPECT_NE(r.body.find("\r\nConnection: close\r\n"), std::string::npos);
  }
}

// The proxy demands these credentials; lyrics.invalid cannot resolve, so a 200 shows the client
// connected only to the proxy on loopback.
TEST(HttpClient, ThroughAProxyTheTargetIsAbsolute) {
  LyricsTestServer proxy({"--proxy-auth=dXNlcjpwYXNz"});
  ASSERT_TRUE(proxy.Started());
  struct Case {
    int port;
    const char* line;
  } cases[] = {{80, "GET http://lyrics.invalid/echo HTTP/1.1"}, {81, "GET http://lyrics.invalid:81/echo HTTP/1.1"}};
  for (const auto& c : cases) {
    GetOptions o;
    o.host = u"lyrics.invalid";
    o.port = c.port;
    o.proxy = true;
    o.credentials = u"dXNlcjpwYXNz";
    const Reply r = Get(proxy, u"/echo", o);
    ASSERT_TRUE(r.result.Ok()) << U8(r.result.text);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.substr(0, r.body.find("\r\n")), c.line);
    // The Host header carries no port in either case.
    EXPECT_NE(r.body.find("\r\nHost: lyrics.invalid\r\n"), std::string::npos);
  }
  // Wrong credentials are answered with 407, which comes back as the status.
  GetOptions wrong;
  wrong.proxy = true;
  wrong.credentials = u"bm9ib2R5Ong=";
  EXPECT_EQ(Get(proxy, u"/echo", wrong).status, 407);
}

// The request targets the chunked server's port while the connection goes to proxyPort; the
// fixture must arrive unchanged through the proxy.
TEST(HttpClient, AProxyForwardsToTheServer) {
  LyricsTestServer server({"--framing=chunked"});
  LyricsTestServer proxy({"--proxy-auth=dXNlcjpwYXNz"});
  ASSERT_TRUE(server.Started() && proxy.Started());
  GetOptions o;
  o.proxy = true;
  o.proxyPort = proxy.Port();
  o.credentials = u"dXNlcjpwYXNz";
  const Reply r = Get(server, u"/files/morning-tide.lrc", o);
  ASSERT_TRUE(r.result.Ok()) << U8(r.result.text);
  EXPECT_EQ(r.body, Fixture("morning-tide.lrc"));
}

}  // namespace
}  // namespace cz
