// The answer's XML from the lyrics server: an answer that reads is written back and reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lyricsserver/kz_messages.h"
#include "xml/simple_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cz::CSimpleXML doc;
  if (!doc.LoadBuffer(std::string_view(reinterpret_cast<const char*>(data), size)) || !doc.Root()) return 0;
  cz::KzMsgRetSearch answer;
  if (answer.FromXml(*doc.Root()) != cz::kOk) return 0;
  cz::Result r = cz::kFailed;
  const std::string bytes = cz::KzMessageBytes(answer, r);
  cz::CSimpleXML again;
  cz::KzMsgRetSearch back;
  if (r != cz::kOk || !again.LoadBuffer(bytes) || back.FromXml(*again.Root()) != cz::kOk) std::abort();
  if (back.files.size() != answer.files.size() || back.artist != answer.artist || back.pageCount != answer.pageCount)
    std::abort();
  return 0;
}
