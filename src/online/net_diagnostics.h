// Why a network step failed, told so that users can cure what they can (the error report), and the
// connection test that writes the network settings, connects to the lyrics server and runs a test
// search. The dialogs are the windows'; these work behind small interfaces.
#pragma once
#include <string>
#include <string_view>

#include "base/result.h"

namespace cz {

// What the report shows: with help, the error dialog; without, an information message box.
struct NetErrorReport {
  std::u16string message;
  std::u16string help;  // empty: no dialog
};

class INetReportView {
 public:
  virtual ~INetReportView() = default;
  // The error dialog (message, the hints, "Copy To Clipboard", "Setup Connection").
  virtual void ShowErrorDialog(const std::u16string& message, const std::u16string& help) = 0;
  virtual void ShowMessage(const std::u16string& text) = 0;
  virtual std::u16string Translate(std::u16string_view text) { return std::u16string(text); }
};

NetErrorReport MakeNetErrorReport(Result code, INetReportView* translator = nullptr);
void ReportNetError(INetReportView& view, Result code);

// The connection test's log box: NewLine appends CR LF and the text, Continue the text alone.
class IConnectionTestLog {
 public:
  virtual ~IConnectionTestLog() = default;
  virtual void NewLine(const std::u16string& text) = 0;
  virtual void Continue(const std::u16string& text) = 0;
};

// What the log shows for a stored proxy password.
inline constexpr char16_t kPasswordMask[] = u"********";

struct ConnectionTestOptions {
  std::u16string versionText;  // the main window's caption
  std::string serverHost;      // empty: the settings' server
  int serverPort = 0;
};
// Runs the whole test on the calling thread; true when the test search worked.
bool RunConnectionTest(IConnectionTestLog& log, INetReportView& view, const ConnectionTestOptions& options);

}  // namespace cz
