#include "window/link_opener.h"

#include <string>

#include "base/text.h"
#include "runtime/log.h"

namespace cz {
namespace {
ILinkOpener* g_opener = nullptr;
}

bool IsOpenableLink(std::u16string_view link) {
  for (std::u16string_view scheme : {u"http://", u"https://", u"mailto:"})
    if (StartsWithNoCase(link, scheme) && link.size() > scheme.size()) {
      // No control characters or spaces: they would let the text be read as something else.
      for (char16_t c : link)
        if (c <= 0x20 || c == 0x7F) return false;
      return true;
    }
  return false;
}

ILinkOpener* LinkOpener() { return g_opener; }
void SetLinkOpener(ILinkOpener* opener) { g_opener = opener; }

bool OpenLink(std::u16string_view link) {
  if (!IsOpenableLink(link)) {
    CZ_LOG_FAILURE(u"Link not opened (only http, https and mailto): %s", std::u16string(link));
    return false;
  }
  return g_opener && g_opener->Open(link);
}

}  // namespace cz
