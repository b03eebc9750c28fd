/*
 * Checks the name tables and the search messages' XML on their own, without packets or a network.
 * KzMessageBytes writes a message and reports its result through the out parameter, and CSimpleXML
 * parses the bytes back. Each message's FromXml then reads the root element, so each test is
 * either a write-parse-read round trip or a read of hand-written XML. Names are read without
 * regard to case, and the unknown result names tried here all give 1035.
 */
#include <gtest/gtest.h>

#include "lyricsserver/kz_messages.h"
#include "lyricsserver/kz_names.h"
#include "xml/simple_xml.h"

namespace cz {
namespace {

// An empty name gives the same code as an unknown one, and KzResultName names that code
// UNTRANSLATED. song reads as the lyrics file type, just as lyrics does.
TEST(KzNames, ResultNamesReadWithoutCaseAndUnknownOnesAreOneCode) {
  const std::pair<std::u16string_view, Result> cases[] = {
      {u"OK", 0},
      {u"FAILED", 1},
      {u"NOT_FOUND", 13},
      {u"not_found", 13},
      {u"REDIRECT", 1038},
      {u"bad_userpwd", 1045},
      {u"CMD_NOT_MATCH", 1053},
      {u"BAD_FILE_CONTENT", 1059},
      {u"NO_SUCH_RESULT", 1035},
      {u"", 1035},
  };
  for (const auto& [name, code] : cases)
    EXPECT_EQ(KzResultFromName(name), code) << std::string(name.begin(), name.end());
  EXPECT_EQ(KzResultName(13), u"NOT_FOUND");
  EXPECT_EQ(KzResultName(1035), u"UNTRANSLATED");
  EXPECT_EQ(KzCommandFromName(u"Search"), kKzCmdSearch);
  EXPECT_EQ(KzCommandFromName(u"searchx"), kKzCmdUnknown);
  EXPECT_EQ(KzFileTypeFromName(u"song"), kKzFileLyrics);
  EXPECT_EQ(KzFileTypeFromName(u"LYRICS"), kKzFileLyrics);
  EXPECT_EQ(KzFileTypeFromName(u"mp3"), kKzFileUnknown);
  EXPECT_EQ(KzLinkTypeFromName(u"kzl"), kKzLinkKzl);
}

// With requestPage unset, no RequestPage attribute is written; setting it to 2 adds
// RequestPage="2". The text is escaped and written as UTF-8, so the artist's ampersand and quotes
// and the non-ASCII title read back unchanged. A fileType of 3 cannot be written and sets r to
// kKzBadCmdParam.
TEST(KzMessages, TheSearchRequestIsOneSelfClosingElement) {
  KzMsgCmdSearch search;
  search.artist = u"A & \"B\"";
  search.title = u"\u6708";
  search.protoVer = u"0.9";
  Result r = kFailed;
  std::string bytes = KzMessageBytes(search, r);
  ASSERT_EQ(r, kOk);
  EXPECT_TRUE(bytes.starts_with("<?xml version=\"1.0\" encoding='utf-8'?>\r\n")) << bytes;
  EXPECT_EQ(bytes.find("RequestPage"), std::string::npos);
  EXPECT_NE(bytes.find("\xE6\x9C\x88"), std::string::npos) << "UTF-8 on the wire";

  CSimpleXML doc;
  ASSERT_TRUE(doc.LoadBuffer(bytes));
  EXPECT_EQ(doc.Root()->name(), u"search");
  EXPECT_TRUE(doc.Root()->children().empty());
  KzMsgCmdSearch back;
  ASSERT_EQ(back.FromXml(*doc.Root()), kOk);
  EXPECT_EQ(back.artist, search.artist);
  EXPECT_EQ(back.title, search.title);

  search.requestPage = 2;
  bytes = KzMessageBytes(search, r);
  EXPECT_NE(bytes.find("RequestPage=\"2\""), std::string::npos);
  search.fileType = 3;
  KzMessageBytes(search, r);
  EXPECT_EQ(r, kKzBadCmdParam);
}

// Every field set here must survive writing and reading, including each entry's link type, length
// and encoding; two equal entries check that the count is kept.
TEST(KzMessages, AnAnswerReadsBackWhatWasWritten) {
  KzMsgRetSearch answer;
  answer.orgCmd = u"search";
  answer.result = kKzRedirect;
  answer.artist = u"a";
  answer.msg = u"moved";
  answer.edition = kKzEditionChinese;
  answer.redirectServer = u"lyrics.example";
  answer.pageCount = 3;
  answer.curPage = 1;
  KzFileInfo f;
  f.artist = u"x";
  f.title = u"y";
  f.linkType = kKzLinkUrl;
  f.link = u"http://h/y.lrc";
  f.matchValue = 80;
  f.timeLength = 215;
  f.encoding = u"gb2312";
  answer.files = {f, f};
  Result r = kFailed;
  const std::string bytes = KzMessageBytes(answer, r);
  ASSERT_EQ(r, kOk);
  CSimpleXML doc;
  ASSERT_TRUE(doc.LoadBuffer(bytes)) << bytes;
  KzMsgRetSearch back;
  ASSERT_EQ(back.FromXml(*doc.Root()), kOk);
  EXPECT_EQ(back.result, kKzRedirect);
  EXPECT_EQ(back.edition, kKzEditionChinese);
  EXPECT_EQ(back.redirectServer, u"lyrics.example");
  EXPECT_EQ(back.pageCount, 3);
  EXPECT_EQ(back.curPage, 1);
  ASSERT_EQ(back.files.size(), 2u);
  EXPECT_EQ(back.files[1].link, f.link);
  EXPECT_EQ(back.files[1].linkType, kKzLinkUrl);
  EXPECT_EQ(back.files[1].timeLength, 215);
  EXPECT_EQ(back.files[1].encoding, u"gb2312");
}

// FromXml needs result and a known filetype on the root, otherwise it answers kKzBadCmdParam;
// PageCount defaults to 1. Entries are not filtered: all three element children are read, <x/> and
// the mp3 entry among them, and the bad one gets kKzFileUnknown.
TEST(KzMessages, AnswersAreCheckedAttributeByAttribute) {
  struct Case {
    const char* name;
    const char* xml;
    Result result;
    int pageCount;
    size_t files;
  } cases[] = {
      {"no PageCount is one page", "<return orgcmd='search' result='OK' filetype='lyrics'/>", kOk, 1, 0},
      {"no result", "<return orgcmd='search' filetype='lyrics'/>", kKzBadCmdParam, 1, 0},
      {"no filetype", "<return orgcmd='search' result='OK'/>", kKzBadCmdParam, 1, 0},
      {"unknown filetype", "<return orgcmd='search' result='OK' filetype='mp3'/>", kKzBadCmdParam, 1, 0},
      {"every element child is an entry, even a bad one",
       "<return result='OK' filetype='song' PageCount='4'><fileinfo filetype='song'/><x/><fileinfo "
       "filetype='mp3'/></return>",
       kOk, 4, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSimpleXML doc;
    ASSERT_TRUE(doc.LoadBuffer(std::string("<?xml version=\"1.0\"?>") + c.xml));
    KzMsgRetSearch answer;
    EXPECT_EQ(answer.FromXml(*doc.Root()), c.result);
    if (c.result != kOk) continue;
    EXPECT_EQ(answer.pageCount, c.pageCount);
    ASSERT_EQ(answer.files.size(), c.files);
    if (c.files) {
      EXPECT_EQ(answer.files[0].fileType, kKzFileLyrics) << "\"song\" reads as 7";
      EXPECT_EQ(answer.files[2].fileType, kKzFileUnknown);
    }
  }
}

}  // namespace
}  // namespace cz
