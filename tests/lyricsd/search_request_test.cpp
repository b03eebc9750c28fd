// Search request bodies as the server reads them, and its answers as the client's classes read them.
#include <gtest/gtest.h>

#include "lyricsd/search_request.h"
#include "lyricsserver/kz_names.h"
#include "xml/simple_xml.h"

namespace cz {
namespace {

// The key account 4 has in the server's table; a client table can only verify or sign as account 4
// once SetKey gives it this same key.
constexpr char kKey[] = "CzLyrics04";

// Builds a complete search document from attribute text the caller writes, so a case can leave
// attributes out or give them bad values.
std::string SearchXml(const std::string& attributes) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><search " + attributes + "/>";
}

// Signs xml as account 4 with the given table and returns the packet; a failed Wrapp is recorded
// on the running test, but the string is returned anyway.
std::string Wrapped(std::string xml, CKzAccountTable& table) {
  CKzPacketWrapper w(table);
  w.SetAccount(4);
  EXPECT_EQ(w.Wrapp(xml), kOk);
  return xml;
}

// The server's side: account 4 has kKey, and following the server is off, so the table alone
// decides the packet form Wrapped produces.
class SearchRequestTest : public ::testing::Test {
 protected:
  SearchRequestTest() {
    table_.SetKey(4, kKey);
    table_.SetFollowServer(false);
  }
  CKzAccountTable table_;
};

TEST_F(SearchRequestTest, ReadsPlainAndWrappedSearches) {
  const std::string xml = SearchXml("filetype=\"lyrics\" artist=\"Blue Sky\" title=\"Rain\" RequestPage=\"2\"");
  for (const bool wrap : {false, true}) {
    const SearchRequest r = DecodeSearchRequest(wrap ? Wrapped(xml, table_) : xml, table_);
    EXPECT_EQ(r.result, kOk) << r.why;
    EXPECT_EQ(r.wrapped, wrap);
    EXPECT_EQ(r.search.artist, u"Blue Sky");
    EXPECT_EQ(r.search.title, u"Rain");
    EXPECT_EQ(r.search.requestPage, 2);
  }
}

// A body signed with another key, one signed by an account table_ has no key for, or one cut to 10
// bytes (less than the 22-byte header) is refused as access denied. Text that is not XML, a
// cut-off element or an unknown element is a bad XML request. A known command other than search is
// unsupported. A search without filetype, with a filetype other than lyrics, or with neither
// artist nor title has bad parameters.
TEST_F(SearchRequestTest, RefusesWhatIsNotASearch) {
  CKzAccountTable other;
  other.SetKey(4, "OtherKey99");
  std::string shortPacket = Wrapped(SearchXml("filetype=\"lyrics\" title=\"x\""), table_).substr(0, 10);
  CKzAccountTable account5;
  account5.SetKey(5, kKey);
  CKzPacketWrapper by5(account5);
  by5.SetAccount(5);
  std::string unknownAccount = SearchXml("filetype=\"lyrics\" title=\"x\"");
  ASSERT_EQ(by5.Wrapp(unknownAccount), kOk);
  const struct {
    std::string body;
    Result result;
  } cases[] = {
      {Wrapped(SearchXml("filetype=\"lyrics\" title=\"x\""), other), kKzAccessDenied},  // another key
      {unknownAccount, kKzAccessDenied},
      {shortPacket, kKzAccessDenied},
      {"", kKzBadXmlRequest},
      {"GET / HTTP/1.0", kKzBadXmlRequest},
      {"<search filetype=\"lyrics\" title=", kKzBadXmlRequest},
      {"<?xml version=\"1.0\"?><login user=\"a\"/>", kKzNotSupportCmd},
      {"<?xml version=\"1.0\"?><frobnicate/>", kKzBadXmlRequest},
      {SearchXml("title=\"x\""), kKzBadCmdParam},
      {SearchXml("filetype=\"video\" title=\"x\""), kKzBadCmdParam},
      {SearchXml("filetype=\"lyrics\""), kKzBadCmdParam},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 40));
    const SearchRequest r = DecodeSearchRequest(c.body, table_);
    EXPECT_EQ(r.result, c.result) << r.why;
    // Every refusal carries a reason in why, whatever its code.
    EXPECT_FALSE(r.why.empty());
  }
}

// The answer takes the request's form: a plain request gets XML starting with '<', and a wrapped
// one gets a signed packet. The client table accepts plain packets, so one Unwrapp call handles
// both. Reading back shows that RefusedSearch fills in the command name and the request's artist
// beside the given code and message.
TEST_F(SearchRequestTest, AnswersAreSignedLikeTheRequest) {
  const std::string xml = SearchXml("filetype=\"lyrics\" artist=\"A\" title=\"T\"");
  for (const bool wrap : {false, true}) {
    const SearchRequest request = DecodeSearchRequest(wrap ? Wrapped(xml, table_) : xml, table_);
    KzMsgRetSearch answer = RefusedSearch(request, kNotFound, u"none");
    std::string packet = EncodeSearchAnswer(answer, request, table_);
    EXPECT_EQ(packet[0] == '<', !wrap);
    CKzAccountTable client;
    client.SetKey(4, kKey);
    client.SetAcceptPlain(true);
    CKzPacketWrapper unwrap(client);
    ASSERT_EQ(unwrap.Unwrapp(packet), kOk);
    CSimpleXML doc;
    ASSERT_TRUE(doc.LoadBuffer(packet));
    KzMsgRetSearch read;
    ASSERT_EQ(read.FromXml(*doc.Root()), kOk);
    EXPECT_EQ(read.result, kNotFound);
    EXPECT_EQ(read.orgCmd, u"search");
    EXPECT_EQ(read.artist, u"A");
    EXPECT_EQ(read.msg, u"none");
  }
}

}  // namespace
}  // namespace cz
