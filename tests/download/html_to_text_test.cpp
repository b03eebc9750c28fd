// A server's error page reduced to the text the notice line shows.
#include <gtest/gtest.h>

#include "download/html_to_text.h"
#include "download/http_status_text.h"
#include "base/text.h"

namespace cz {
namespace {

// Tags and the contents of script, style and comments drop out, and line-break tags become CRLF.
// Runs of blanks collapse to one space outside pre. Known entities, including &nbsp; as a space
// and &#65;, are decoded, while &#256; and unknown ones stay as written. An unclosed tag or script
// drops the rest.
TEST(HtmlToText, KeepsTheWordsAndTheLineBreaks) {
  const struct {
    const char* html;
    const char* text;
  } cases[] = {
      {"<html><head><title>404</title></head><body><h1>Not  Found</h1>\r\nGone<BR>away</body>",
       "Not Found\r\nGone\r\naway"},
      {"a<br class=x>b<br/>c</P>d", "a\r\nb\r\nc\r\nd"},
      {"&lt;tag&gt; &amp; &quot;q&quot; &apos;&nbsp;&#65;&#256;&bogus;", "<tag> & \"q\" ' A&#256;&bogus;"},
      {"x<script type=t>alert(1)</script>y<style>p{}</STYLE>z<!-- note -->w", "xyzw"},
      {"<pre class=c>  two\r\n  lines</pre>", "  two\r\n  lines"},
      {"<script>never closed", ""},
      {"tab\t\t and  spaces", "tab and spaces"},
      {"<unclosed", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(U8(HtmlToText(U16(c.html))), c.text);
  }
}

// Listed codes get their own text. Unlisted 2xx and 5xx codes get their range's text, while 418
// and 600 get the unknown text.
TEST(HttpStatusText, ExactCodesAndRanges) {
  EXPECT_EQ(std::u16string(HttpStatusText(404)), u"Document Not Found");
  EXPECT_EQ(std::u16string(HttpStatusText(250)), u"Miscellaneous successes");
  EXPECT_EQ(std::u16string(HttpStatusText(418)), u"Unknown Http error code");
  EXPECT_EQ(std::u16string(HttpStatusText(599)), u"Miscellaneous server errors");
  EXPECT_EQ(std::u16string(HttpStatusText(600)), u"Unknown Http error code");
}

}  // namespace
}  // namespace cz
