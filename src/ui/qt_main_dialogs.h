// The main window's dialogs on Qt Widgets: the sleep timer's two fields, the about box, and the
// lyrics search, which is the lyrics search dialog the program plugs in. Texts pass through the
// translator the program gives (the language tool's).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ui/windows/main_dialogs.h"

namespace cz {

class QtMainDialogs final : public IMainDialogs {
 public:
  using Translator = std::function<std::u16string(std::u16string_view)>;
  using LyricsSearchOpener = std::function<void(CBaseWnd* owner, const LyricsSearchRequest& song)>;

  static constexpr int32_t kMinMinutes = 1;
  static constexpr int32_t kMaxMinutes = 1000;

  void SetTranslator(Translator translate) { translate_ = std::move(translate); }
  // What "&Download Lyrics..." opens; until one is set the request is only logged.
  void SetLyricsSearch(LyricsSearchOpener open) { openSearch_ = std::move(open); }

  // Minutes are shown and answered within 1 to 1000.
  bool EditSleepTimer(CBaseWnd* owner, bool& enabled, int32_t& minutes) override;
  void ShowAbout(CBaseWnd* owner, std::u16string_view version) override;
  void OpenLyricsSearch(CBaseWnd* owner, const LyricsSearchRequest& song) override;

 private:
  std::u16string Tr(std::u16string_view text) const { return translate_ ? translate_(text) : std::u16string(text); }

  Translator translate_;
  LyricsSearchOpener openSearch_;
};

}  // namespace cz
