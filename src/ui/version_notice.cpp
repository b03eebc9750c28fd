/*
 * Shows the version check's notices through the window system's message box and opens links with
 * the shared link opener. Each shown text is translated through the language tool.
 */
#include "ui/version_notice.h"

#include "base/format.h"
#include "lang/language_tool.h"
#include "window/link_opener.h"
#include "window/window.h"

namespace cz {

bool VersionNotice::ShowNewVersion(const UpdateInfo& info) {
  IWindowSystem* system = WindowSystem();
  if (!system) return false;
  // The format string is translated before the numbers go in, so a translation must keep the three
  // %d. Version 2.1.5 reads "Cadenzo 2.1.5 is out."
  std::u16string text =
      Format(Translate(u"Cadenzo %d.%d.%d is out."), info.version.major, info.version.minor, info.version.build);
  if (!info.feature.empty()) text += u"\n\n" + info.feature;
  text += u"\n\n" + Translate(u"Visit website");
  // The result is true only when the user answers Yes. With no window system the method returned
  // false above.
  return system->MessageBox(nullptr, text, Translate(u"New Version Notice"), kMbYesNo | kMbIconInformation) == kIdYes;
}

void VersionNotice::ShowMessage(const std::u16string& text) {
  if (IWindowSystem* system = WindowSystem()) system->MessageBox(nullptr, text, u"Cadenzo", kMbOk | kMbIconInformation);
}

// The cz:: qualification reaches the free function rather than this member, which would otherwise
// call itself.
void VersionNotice::OpenLink(const std::u16string& url) { cz::OpenLink(url); }

std::u16string VersionNotice::Translate(std::u16string_view text) { return LanguageTool().Translate(text); }

}  // namespace cz
