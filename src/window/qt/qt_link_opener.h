// The desktop's link opener: web pages and mail addresses go to the user's browser and mail
// program through Qt (xdg-open on Linux desktops).
#pragma once
#include "window/link_opener.h"

namespace cz {

class QtLinkOpener final : public ILinkOpener {
 public:
  bool Open(std::u16string_view link) override;
};

}  // namespace cz
