/*
 * Decides when to fetch the version file, queues its download, and reads it back once it has
 * arrived. CheckIfDue compares today's day number with the date stored under "CheckVerTime" and
 * queues only when eight or more days lie between them, the stored text does not parse, or its day
 * number is 0; CheckNow queues whatever the date. Queue stores today's date, deletes any earlier
 * copy of the file and hands a quiet overwrite task tagged with its purpose to the download
 * manager. OnDownloaded parses the file, compares its version with the program's own and shows the
 * notice, an up-to-date message or nothing.
 */
#include "update/version_update.h"

#include <cstdlib>

#include "online/day_number.h"
#include "platform/app_paths.h"
#include "platform/files.h"
#include "base/text.h"
#include "base/format.h"
#include "runtime/log.h"
#include "settings/settings_keys.h"
#include "xml/simple_xml.h"

namespace cz {
namespace {

// The distance is taken with abs, so a stored date in the future also counts. Example: stored day
// 100 and today 107 gives 7, so no check; today 108 gives 8, so a check.
constexpr int32_t kCheckEveryDays = 8;
// Purposes travel with the task so OnDownloaded can tell the start-up check from the user's.
constexpr int32_t kPurposeCheck = 1;
constexpr int32_t kPurposeAsked = 3;

// system_clock floored to whole days, so this is the UTC date; it is used only when no clock was
// set with SetToday.
std::chrono::year_month_day UtcToday() {
  return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
}

int32_t DayOf(const std::chrono::year_month_day& d) {
  return DayNumber(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
                   static_cast<int>(static_cast<unsigned>(d.day())));
}

// Three decimal numbers joined by sep and nothing else; false otherwise.
bool ParseThree(std::u16string_view text, char16_t sep, int& a, int& b, int& c) {
  // Parts are written as they are read, so on false the parts before the failure are already
  // changed.
  int* parts[] = {&a, &b, &c};
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (at >= text.size() || text[at] != sep) return false;
      ++at;
    }
    const size_t start = at;
    int value = 0;
    // At most six digits per part, so a value stays below 1000000; in "1234567.0.0" the seventh
    // digit is not the separator and parsing fails.
    while (at < text.size() && at - start < 6 && text[at] >= u'0' && text[at] <= u'9')
      value = value * 10 + (text[at++] - u'0');
    if (at == start) return false;
    *parts[i] = value;
  }
  // Trailing text is refused: "1.2.3x" fails, as does "1.2".
  return at == text.size();
}

}  // namespace

bool ParseProgramVersion(std::u16string_view text, ProgramVersion& out) {
  return ParseThree(text, u'.', out.major, out.minor, out.build);
}

ProgramVersion OwnVersion() {
  ProgramVersion v;
  ParseProgramVersion(Utf8ToUtf16(CADENZO_VERSION), v);
  return v;
}

Result ParseUpdateInfo(std::string_view bytes, UpdateInfo& info) {
  CSimpleXML xml;
  // Text that does not load or has no root is kParseXmlFailed; every later shape error is
  // kInvalidFileFormat.
  if (!xml.LoadBuffer(bytes) || !xml.Root()) return kParseXmlFailed;
  const XMLNode* root = xml.Root();
  if (root->name() != u"cadenzoinfo") return kInvalidFileFormat;
  const XMLNode* cur = root->FindChild(u"curversion");
  if (!cur) return kInvalidFileFormat;
  const std::u16string* version = cur->FindAttribute(u"version");
  if (!version || !ParseProgramVersion(*version, info.version)) return kInvalidFileFormat;
  info.downloadPage = cur->GetAttribute(u"NewVerDlPage");
  // Cleared so that a reused info keeps no earlier feature text.
  info.feature.clear();
  if (const XMLNode* feature = cur->FindChild(u"feature"))
    if (const std::u16string* text = feature->GetText()) info.feature = *text;
  return kOk;
}

bool IsWebLink(std::u16string_view url) {
  return (StartsWithNoCase(url, u"http://") && url.size() > 7) ||
         (StartsWithNoCase(url, u"https://") && url.size() > 8);
}

std::u16string CVersionUpdate::UpdateUrl() {
  const std::u16string url = AppSettings().GetString(kMainSection, u"UpdateUrl", kDefaultUpdateUrl);
  // An empty setting falls back to the default as a missing one does.
  return url.empty() ? kDefaultUpdateUrl : url;
}

void CVersionUpdate::StoreToday() {
  const auto d = today_ ? today_() : UtcToday();
  // Written without zero padding, in the form ParseThree reads back with '-' in CheckIfDue.
  AppSettings().PutString(kMainSection, u"CheckVerTime",
                          Format(u"%d-%d-%d", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                                 static_cast<unsigned>(d.day())));
}

bool CVersionUpdate::CheckIfDue(CDownloadMgr& downloads) {
  const auto today = today_ ? today_() : UtcToday();
  int y = 0, m = 0, d = 0;
  if (ParseThree(AppSettings().GetString(kMainSection, u"CheckVerTime", u""), u'-', y, m, d) &&
      std::abs(DayOf(today) - DayNumber(y, m, d)) < kCheckEveryDays && DayNumber(y, m, d) != 0)
    return false;
  return Queue(downloads, kPurposeCheck) == kOk;
}

Result CVersionUpdate::CheckNow(CDownloadMgr& downloads) { return Queue(downloads, kPurposeAsked); }

Result CVersionUpdate::Queue(CDownloadMgr& downloads, int32_t purpose) {
  // The date is stored before queueing, so a check that fails still postpones the next automatic
  // one by eight days.
  StoreToday();
  const std::u16string file = AppDir() + kVersionFileName;
  // A failed delete is only logged; the download still goes ahead with overwrite.
  if (StampOf(file).size >= 0 && !DeleteFile(file)) CZ_LOG_FAILURE(u"Delete File: %s, FAILED!", file);
  DownloadTask task;
  // An address set with SetUpdateUrl wins over the setting.
  task.url = url_.empty() ? UpdateUrl() : url_;
  task.SetDirectory(AppDir());
  task.SetFileName(kVersionFileName);
  task.flags |= kTaskNameGiven;
  task.saveMode = kSaveOverwrite;
  task.quiet = 1;
  task.SetPurpose(purpose);
  return downloads.AddTask(task, nullptr, true, true);
}

CVersionUpdate::Outcome CVersionUpdate::OnDownloaded(const DownloadTask& task) {
  StoreToday();
  std::string bytes;
  UpdateInfo info;
  // A failed read is reported the same way as text that is not XML.
  const Result read = ReadWholeFile(task.destination, bytes, 1 << 20);
  const Result parsed = read == kOk ? ParseUpdateInfo(bytes, info) : kParseXmlFailed;
  if (parsed == kParseXmlFailed) {
    CZ_LOG_FAILURE(u"parse xml FILE FAILED: %s", task.destination);
    return Outcome::kBadFile;
  }
  if (parsed != kOk) {
    CZ_LOG_FAILURE(u"xml file data error: %s", task.destination);
    return Outcome::kBadFile;
  }
  // The defaulted comparison orders by major, then minor, then build, so 1.10.0 is newer than
  // 1.9.5.
  if (info.version > OwnVersion()) {
    // kNewer is returned whether the user chose the website or not, and also without a view.
    if (view_ && view_->ShowNewVersion(info)) {
      const std::u16string page = info.downloadPage.empty() ? std::u16string(kDefaultDownloadPage) : info.downloadPage;
      if (IsWebLink(page)) view_->OpenLink(page);
      else CZ_LOG_FAILURE(u"The version notice names a page that is not a web page: %s", page);
    }
    return Outcome::kNewer;
  }
  // An automatic check that finds no newer version stays silent.
  if (task.Purpose() == kPurposeAsked && view_) view_->ShowMessage(T(u"Your Cadenzo is up to date."));
  return Outcome::kUpToDate;
}

}  // namespace cz
