// The version check's notice on the desktop: a message box offering the download page, opened in
// the desktop's browser (web pages only).
#pragma once
#include "update/version_update.h"

namespace cz {

class VersionNotice final : public IVersionNoticeView {
 public:
  bool ShowNewVersion(const UpdateInfo& info) override;
  void ShowMessage(const std::u16string& text) override;
  void OpenLink(const std::u16string& url) override;
  std::u16string Translate(std::u16string_view text) override;
};

}  // namespace cz
