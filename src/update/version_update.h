// CVersionUpdate: at most once every eight days, the version file "kzver.xml" is fetched through
// the download manager; when it announces a newer release than this one, its notice is shown with a
// button that opens the download page. Nothing is installed; only http and https pages are opened.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "download/download_mgr.h"
#include "base/result.h"

namespace cz {

struct ProgramVersion {
  int major = 0, minor = 0, build = 0;
  auto operator<=>(const ProgramVersion&) const = default;
};
// "%d.%d.%d" with nothing else; false otherwise.
bool ParseProgramVersion(std::u16string_view text, ProgramVersion& out);
ProgramVersion OwnVersion();

struct UpdateInfo {
  ProgramVersion version;
  std::u16string downloadPage;  // "NewVerDlPage", empty when missing
  std::u16string feature;       // what the new version brings
};
// The version file: 0, 8 when it is not XML, 42 when its data is not what it must be.
Result ParseUpdateInfo(std::string_view bytes, UpdateInfo& info);

// Only web pages are opened from the notice.
bool IsWebLink(std::u16string_view url);

// The version notice and the messages of the check; windows implement it.
class IVersionNoticeView {
 public:
  virtual ~IVersionNoticeView() = default;
  // The "New Version Notice" dialog; true when the user chose "Visit website".
  virtual bool ShowNewVersion(const UpdateInfo& info) = 0;
  virtual void ShowMessage(const std::u16string& text) = 0;
  // Opens a web page (only ever called with http or https links).
  virtual void OpenLink(const std::u16string& url) = 0;
  virtual std::u16string Translate(std::u16string_view text) { return std::u16string(text); }
};

inline constexpr char16_t kVersionFileName[] = u"kzver.xml";
// The version file on the program's own lyrics server, and the page shown when the file names none.
inline constexpr char16_t kDefaultUpdateUrl[] = u"http://127.0.0.1:1212/kzver.xml";
inline constexpr char16_t kDefaultDownloadPage[] = u"http://127.0.0.1:1212/";

class CVersionUpdate {
 public:
  enum class Outcome { kNewer, kUpToDate, kBadFile };

  explicit CVersionUpdate(IVersionNoticeView* view) : view_(view) {}

  // At start-up: queues the version file's download when eight days have passed since the last
  // check. True when a download was queued.
  bool CheckIfDue(CDownloadMgr& downloads);
  // The user's "check now" (purpose 3): queued whatever the date.
  Result CheckNow(CDownloadMgr& downloads);
  // For message 1029 with a task of purpose 1 or 3.
  Outcome OnDownloaded(const DownloadTask& task);

  // The update address (setting "UpdateUrl", else the default) and the clock (tests set their own).
  static std::u16string UpdateUrl();
  // Another address for this object's checks (the command line's --url).
  void SetUpdateUrl(std::u16string url) { url_ = std::move(url); }
  void SetToday(std::function<std::chrono::year_month_day()> today) { today_ = std::move(today); }

 private:
  Result Queue(CDownloadMgr& downloads, int32_t purpose);
  void StoreToday();
  std::u16string T(std::u16string_view text) const { return view_ ? view_->Translate(text) : std::u16string(text); }

  IVersionNoticeView* view_;
  std::u16string url_;
  std::function<std::chrono::year_month_day()> today_;
};

}  // namespace cz
