#include "window/qt/qt_link_opener.h"

#include <QDesktopServices>
#include <QUrl>

#include "window/qt/qt_text.h"

namespace cz {

bool QtLinkOpener::Open(std::u16string_view link) {
  // Checked again here: this is the last step before the desktop runs something.
  if (!IsOpenableLink(link)) return false;
  const QUrl url(ToQt(link), QUrl::StrictMode);
  return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace cz
