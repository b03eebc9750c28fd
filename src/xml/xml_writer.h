// Writes indented XML into a byte buffer in the encoding its header names (UTF-8, UTF-16 with its
// mark, or a code page), then saves it. Lines end with CR LF; each level indents by two spaces.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cz {

class CXMLWriter {
 public:
  CXMLWriter();

  // Starts a new output; with writeHeader, the UTF-8 declaration.
  void Begin(bool writeHeader);
  // The declaration naming encoding, which then converts everything written after it. An unknown
  // name means the system code page; "unicode" means UTF-16 and writes its mark FF FE first.
  void WriteHeader(std::u16string_view encoding);
  // "<name>" on its own line: an element without attributes that will have children.
  void StartElement(std::u16string_view name);
  // "<name" to be followed by attributes and CloseStartTag. A selfClosing element ends with " />"
  // ("/>" when it got no attribute, which the reader requires) and its EndElement writes nothing.
  void OpenElement(std::u16string_view name, bool selfClosing);
  void AttrInt(std::u16string_view name, int32_t value);
  void AttrString(std::u16string_view name, std::u16string_view value);
  void CloseStartTag();
  // Closes the innermost open element; returns how many are still open.
  int EndElement();

  // Replaces the file atomically; false when it could not be written whole.
  bool SaveToFile(std::u16string_view path) const;
  const std::string& Bytes() const { return out_; }

 private:
  struct OpenEntry {
    std::u16string name;
    bool selfClosing = false;
    bool hasAttributes = false;
  };

  void Write(std::u16string_view text);
  void Indent();

  int depth_ = 0;
  int codePage_ = 0;  // 0: the system code page
  std::string out_;
  std::u16string line_;  // scratch: one piece of text before conversion
  std::vector<OpenEntry> open_;
};

}  // namespace cz
