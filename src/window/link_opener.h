// Opening links from the program's windows: only web pages and mail addresses (http, https,
// mailto) are handed to the desktop; anything else (file:, javascript:, a program path) is refused.
#pragma once
#include <string_view>

namespace cz {

bool IsOpenableLink(std::u16string_view link);

// The desktop's opener (the Qt one on the desktop, a recorder in tests).
class ILinkOpener {
 public:
  virtual ~ILinkOpener() = default;
  // Called only with links IsOpenableLink accepts; false when the desktop could not open it.
  virtual bool Open(std::u16string_view link) = 0;
};

ILinkOpener* LinkOpener();
void SetLinkOpener(ILinkOpener* opener);
// Opens the link when it is openable and an opener is set; false otherwise (logged).
bool OpenLink(std::u16string_view link);

}  // namespace cz
