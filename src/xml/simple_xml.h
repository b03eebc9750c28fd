// An XML document: a file or buffer loaded into a tree of XMLNodes. Used by skins, WPL playlists,
// the lyrics server's messages and the version file, which all rely on the reader's strict subset
// (see xml_parser.h).
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "xml/xml_node.h"
#include "xml/xml_parser.h"

namespace cz {

class CSimpleXML {
 public:
  CSimpleXML() = default;
  virtual ~CSimpleXML() = default;
  CSimpleXML(const CSimpleXML&) = delete;
  CSimpleXML& operator=(const CSimpleXML&) = delete;

  // Each load first frees what the document held; a failed load leaves it empty.
  bool LoadFile(std::u16string_view path);
  // FF FE: UTF-16 little-endian text follows; EF BB BF: 8-bit text follows; else 8-bit text.
  bool LoadBuffer(std::string_view bytes);
  bool LoadBuffer(const void* bytes, size_t length) {
    return LoadBuffer(std::string_view(static_cast<const char*>(bytes), length));
  }
  // Text already in UTF-16, without a mark.
  bool LoadText(std::u16string_view text);

  XMLResult LastResult() const { return result_; }
  XMLNode* Root() const { return root_.get(); }
  void Clear();

  const std::string& Version() const { return declaration_.version; }
  const std::string& Encoding() const { return declaration_.encoding; }
  const std::string& Standalone() const { return declaration_.standalone; }

 private:
  template <class T>
  bool Load(const T* data, size_t length, bool utf8Mark);

  std::unique_ptr<XMLNode> root_;
  XMLDeclaration declaration_;
  XMLResult result_ = kXmlOk;
};

}  // namespace cz
