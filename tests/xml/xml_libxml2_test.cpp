// Documents inside the reader's subset must give the tree libxml2 gives.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "base/text.h"
#include "xml/simple_xml.h"
#include "xml_test_documents.h"

namespace cz {
namespace {

// One encoding under test: a label for failure messages, the name written into the declaration,
// which characters the generator may use, and how the UTF-16 document becomes bytes.
struct Form {
  const char* what;
  const char16_t* declared;
  test::Repertoire repertoire;
  std::string (*encode)(std::u16string_view);
};

// The windows-1251 form draws only from the Cyrillic repertoire, since that code page cannot
// encode arbitrary text. UTF-8 is declared once in lower case and once in capitals.
const Form kForms[] = {
    {"UTF-8", u"utf-8", test::Repertoire::Unicode, [](std::u16string_view t) { return Utf16ToUtf8(t); }},
    {"UTF-8 with its mark", u"UTF-8", test::Repertoire::Unicode,
     [](std::u16string_view t) { return "\xEF\xBB\xBF" + Utf16ToUtf8(t); }},
    {"windows-1251", u"windows-1251", test::Repertoire::Cyrillic,
     [](std::u16string_view t) { return EncodeCodePage(1251, t); }},
    {"UTF-16 with its mark", u"UTF-16", test::Repertoire::Unicode,
     [](std::u16string_view t) { return test::Utf16LeWithMark(t); }},
};

TEST(XmlAgainstLibxml2, RandomDocumentsInsideTheSubsetGiveTheSameTree) {
  for (const Form& form : kForms) {
    // A fixed seed makes the 300 documents the same on every run, and each form restarts the
    // sequence.
    test::XmlDocumentGenerator gen(1234, form.repertoire);
    for (int i = 0; i < 300; ++i) {
      const std::string bytes = form.encode(gen.Document(form.declared));
      const std::u16string expected = test::CanonicalByLibxml2(bytes);
      // An empty canonical tree means libxml2 refused the document, and comparing against that
      // would prove nothing.
      ASSERT_FALSE(expected.empty()) << form.what << " libxml2 refused:\n" << bytes;
      CSimpleXML doc;
      ASSERT_TRUE(doc.LoadBuffer(bytes)) << form.what << ":\n" << bytes;
      // Both trees are turned into canonical text and then into UTF-8, so a mismatch prints
      // readably.
      ASSERT_EQ(U8(test::Canonical(*doc.Root())), U8(expected)) << form.what << ":\n" << bytes;
    }
  }
}

}  // namespace
}  // namespace cz
