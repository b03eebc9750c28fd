// Heads written and parsed on memory streams, received in pieces of every size.
#include <gtest/gtest.h>

#include "net/http_head.h"

namespace cz {
namespace {

// One parse case; status, length and chunked are checked only when result is kOk, and a length of
// -1 stands for a head without Content-Length.
struct HeadCase {
  const char* name;
  std::string bytes;
  Result result;
  int status;
  int64_t length;
  bool chunked;
};

// Each case is fed in pieces of 1, 2, 3 and 4096 bytes, so a split can fall anywhere, even between
// a CR and its LF, and the outcome must not depend on where.
TEST(HttpResponseHead, ParsesOrRefusesWhateverTheSplit) {
  // Heads end at an empty line made of CRLF or LF alone; names match in any case and values are
  // trimmed, so "  7 " gives 7; ICY and HTML are unknown protocols; a status must be exactly three
  // digits and a length plain digits that fit, so -1, +5 and the overlong value are refused; a
  // stream that ends before the empty line is kHttpIncompleteHead.
  const HeadCase cases[] = {
      {"crlf", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", kOk, 200, 5, false},
      {"lf alone", "HTTP/1.0 404 Not Found\nContent-Length: 3\n\nabc", kOk, 404, 3, false},
      {"mixed endings", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\n\r\n5\r\n", kOk, 200, -1, true},
      {"names in any case", "HTTP/1.1 200 OK\r\ncontent-length:  7 \r\n\r\n", kOk, 200, 7, false},
      {"no length", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\n", kOk, 200, -1, false},
      {"not http", "ICY 200 OK\r\n\r\n", kHttpUnknownProtocol, 0, 0, false},
      {"html page", "<html><body>\n\n</body></html>", kHttpUnknownProtocol, 0, 0, false},
      {"status not a number", "HTTP/1.1 2x0 OK\r\n\r\n", kHttpInvalidFormat, 0, 0, false},
      {"status too long", "HTTP/1.1 2000 OK\r\n\r\n", kHttpInvalidFormat, 0, 0, false},
      {"signed length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", kHttpInvalidFormat, 0, 0, false},
      {"plus length", "HTTP/1.1 200 OK\r\nContent-Length: +5\r\n\r\n", kHttpInvalidFormat, 0, 0, false},
      {"length overflows", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", kHttpInvalidFormat, 0,
       0, false},
      {"closed inside the head", "HTTP/1.1 200 OK\r\nContent-Le", kHttpIncompleteHead, 0, 0, false},
  };
  for (const auto& c : cases) {
    for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{4096}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      CMemoryStream stream(c.bytes, piece);
      CHttpReturnProtocol response;
      const NetResult r = response.ReadHead(stream, true);
      EXPECT_EQ(r.code, c.result);
      if (c.result != kOk) {
        // Every refusal carries a non-empty text.
        EXPECT_FALSE(r.text.empty());
        continue;
      }
      EXPECT_EQ(response.status, c.status);
      EXPECT_EQ(response.contentLength, c.length);
      EXPECT_EQ(response.chunked, c.chunked);
    }
  }
}

// With 7-byte pieces the 39-byte head ends inside the sixth piece, bytes 35 to 41, so three body
// bytes can arrive with the head, and ReadBody must still return all ten.
TEST(HttpResponseHead, BodyBytesAfterTheHeadAreKept) {
  CMemoryStream stream("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789", 7);
  CHttpReturnProtocol response;
  ASSERT_TRUE(response.ReadHead(stream, true).Ok());
  std::string body;
  ASSERT_TRUE(response.ReadBody(stream, body).Ok());
  EXPECT_EQ(body, "0123456789");
}

// Filler lines of 112 bytes are added until the head passes 70000 bytes; it must be refused as
// kHttpInvalidFormat, and bytes left in the stream show it was refused before the stream was
// drained.
TEST(HttpResponseHead, AHeadPastTheLimitIsRefused) {
  std::string head = "HTTP/1.1 200 OK\r\n";
  while (head.size() < 70000) head += "X-Filler: " + std::string(100, 'x') + "\r\n";
  CMemoryStream stream(head + "\r\n");
  CHttpReturnProtocol response;
  EXPECT_EQ(response.ReadHead(stream, true).code, kHttpInvalidFormat);
  EXPECT_GT(stream.Unread(), 0u) << "stops reading at the limit";
}

// ParseHead takes a whole head from a string; for Content-Disposition only the filename value is
// kept, so "attachment;filename=song.lrc" yields "song.lrc".
TEST(HttpResponseHead, StoresTheFieldsItKnows) {
  CHttpReturnProtocol response;
  ASSERT_EQ(response.ParseHead("HTTP/1.1 302 Found\r\nLocation: http://h/x\r\nContent-Type: text/xml\r\n"
                               "Set-Cookie: a=b\r\nContent-Disposition: attachment;filename=song.lrc\r\n"
                               "Content-Range: bytes 0-1/2\r\n\r\n"),
            kOk);
  // reason holds the text after the status code.
  EXPECT_EQ(response.reason, "Found");
  EXPECT_EQ(response.GetHeader(kRetLocation), "http://h/x");
  EXPECT_EQ(response.GetHeader(kRetContentType), "text/xml");
  EXPECT_EQ(response.GetHeader(kRetSetCookie), "a=b");
  EXPECT_EQ(response.GetHeader(kRetContentDisposition), "song.lrc");
}

// Headers are written in a fixed order, ending with an empty line; the credentials are left out
// while useProxy is false.
TEST(HttpRequestHead, ClientGetIsWrittenInTableOrder) {
  CHttpRequestProtocol request;
  request.path = "/a";
  request.SetFlags(kReqHost | kReqAccept | kReqReferer | kReqUserAgent | kReqConnection | kReqProxyAuthorization);
  request.SetHeader(kReqHost, "h");
  request.SetHeader(kReqAccept, "*/*");
  request.SetHeader(kReqReferer, "r");
  request.SetHeader(kReqUserAgent, "Cadenzo");
  request.SetHeader(kReqConnection, "close");
  request.proxyCredentials = "dTpw";
  EXPECT_EQ(
      request.FormatHead(),
      "GET /a HTTP/1.1\r\nHost: h\r\nAccept: */*\r\nReferer: r\r\nUser-Agent: Cadenzo\r\nConnection: close\r\n\r\n")
      << "credentials go only to a proxy";
  request.useProxy = true;
  // With useProxy the target becomes absolute, built from the Host value "h"; the 26 characters
  // are the 25-byte request line and the H that starts the Host line, so nothing may come between
  // them.
  EXPECT_EQ(request.FormatHead().substr(0, 26), "GET http://h/a HTTP/1.1\r\nH");
  // Proxy-Authorization uses the Basic scheme and comes last, just before the empty line.
  EXPECT_NE(request.FormatHead().find("Proxy-Authorization: Basic dTpw\r\n\r\n"), std::string::npos);
}

TEST(HttpRequestHead, ProxyTargetCarriesAPortOtherThan80AndTheHostNever) {
  struct Case {
    int port;
    const char* path;
    const char* line;
  } cases[] = {
      {80, "/a", "GET http://h/a HTTP/1.1\r\n"},
      {81, "/a", "GET http://h:81/a HTTP/1.1\r\n"},
      {8080, "a", "GET http://h:8080/a HTTP/1.1\r\n"},
  };
  for (const auto& c : cases) {
    CHttpRequestProtocol request;
    request.useProxy = true;
    request.port = c.port;
    request.path = c.path;
    request.SetFlags(kReqHost);
    request.SetHeader(kReqHost, "h");
    EXPECT_EQ(request.FormatHead(), std::string(c.line) + "Host: h\r\n\r\n");
  }
}

// A POST head written by FormatHead must parse back from 5-byte pieces with method, path and Host
// intact; the Content-Length it wrote lets ReadBody take exactly the three body bytes.
TEST(HttpRequestHead, AServerParsesWhatAClientWrote) {
  CHttpRequestProtocol sent;
  sent.method = CHttpRequestProtocol::kPost;
  sent.path = "/searchlyrics.htm";
  sent.SetFlags(kReqHost | kReqContentLength | kReqUserAgent);
  sent.SetHeader(kReqHost, "lyrics.example");
  sent.SetHeader(kReqUserAgent, "Cadenzo");
  sent.contentLength = 3;
  CMemoryStream stream(sent.FormatHead() + "abc", 5);
  CHttpRequestProtocol got;
  ASSERT_TRUE(got.ReadHead(stream, true).Ok());
  EXPECT_EQ(got.method, CHttpRequestProtocol::kPost);
  EXPECT_EQ(got.path, "/searchlyrics.htm");
  EXPECT_EQ(got.GetHeader(kReqHost), "lyrics.example");
  std::string body;
  ASSERT_TRUE(got.ReadBody(stream, body).Ok());
  EXPECT_EQ(body, "abc");
}

// Methods match in any case, so "get" passes while PUT is refused; a missing version is a format
// error, and a protocol other than HTTP or a version with trailing characters is unknown.
TEST(HttpRequestHead, BadRequestLinesAreRefused) {
  const std::pair<const char*, Result> cases[] = {
      {"PUT / HTTP/1.1\r\n\r\n", kHttpInvalidRequest},
      {"GET /\r\n\r\n", kHttpInvalidFormat},
      {"GET / FTP/1.1\r\n\r\n", kHttpUnknownProtocol},
      {"GET / HTTP/1.1x\r\n\r\n", kHttpUnknownProtocol},
      {"get / HTTP/1.0\r\n\r\n", kOk},
  };
  for (const auto& [head, result] : cases) {
    CHttpRequestProtocol request;
    EXPECT_EQ(request.ParseHead(head), result) << head;
  }
  // A GET head without Content-Length over an empty stream gives kHttpNoData from ReadBody.
  CHttpRequestProtocol get;
  ASSERT_EQ(get.ParseHead("GET / HTTP/1.1\r\n\r\n"), kOk);
  CMemoryStream empty;
  std::string body;
  EXPECT_EQ(get.ReadBody(empty, body).code, kHttpNoData);
}

// Header texts are cut, not refused: 300 Host characters keep 127 and 600 Referer characters keep
// 511.
TEST(HttpRequestHead, TextsAreCutToTheirCapacity) {
  CHttpRequestProtocol request;
  request.SetHeader(kReqHost, std::string(300, 'h'));
  request.SetHeader(kReqReferer, std::string(600, 'r'));
  EXPECT_EQ(request.GetHeader(kReqHost).size(), 127u);
  EXPECT_EQ(request.GetHeader(kReqReferer).size(), 511u);
}

}  // namespace
}  // namespace cz
