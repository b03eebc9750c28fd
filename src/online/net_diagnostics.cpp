/*
 * Builds the error report for a failed network step and runs the connection test.
 * MakeNetErrorReport turns a result code into a translated message and, for a few codes, a hint;
 * ReportNetError shows the error dialog when there is a hint and a plain message box otherwise.
 * RunConnectionTest logs the proxy settings, connects a fresh client session and runs one test
 * search. Each failure goes through ReportNetError, except an answer that does not parse, which
 * gets its own dialog.
 */
#include "online/net_diagnostics.h"

#include "download/html_to_text.h"
#include "lyricsserver/kz_client_session.h"
#include "online/online_search.h"
#include "platform/codepage.h"
#include "base/text.h"
#include "base/format.h"
#include "settings/kz_profile.h"
#include "settings/settings_keys.h"

namespace cz {
namespace {

// With no view the text stays untranslated, which is what happens when MakeNetErrorReport is
// called with its default null translator.
std::u16string Tr(INetReportView* view, std::u16string_view text) {
  return view ? view->Translate(text) : std::u16string(text);
}

}  // namespace

NetErrorReport MakeNetErrorReport(Result code, INetReportView* t) {
  NetErrorReport r;
  // The message is built for every code; only the codes handled below also get a hint.
  r.message = Format(u"%s %d,  ", Tr(t, u"Error Code:"), code) + ResultText(code);
  switch (code) {
    case kHttpUnauthorized:
    case kHttpForbidden:
      r.help = Tr(t,
                  u"If you access internet via the the network proxy, please setup the proxy server address and "
                  u"port in the preference window.");
      break;
    case kWsaTimedOut:
      r.help = Tr(t, u"The server may be too busy, please try again later.");
      break;
    case kWsaConnRefused:
      r.help = Tr(t, u"1. First make sure that you can visit our website by your web browser.") + u"\r\n" +
               Tr(t,
                  u"2. Check whether you access internet via the network proxy, if so, setup the proxy server "
                  u"address and port in the preference window.");
      break;
    // Any other code leaves help empty, so ReportNetError shows only the message box.
    default:
      break;
  }
  return r;
}

void ReportNetError(INetReportView& view, Result code) {
  const NetErrorReport r = MakeNetErrorReport(code, &view);
  if (r.help.empty()) view.ShowMessage(r.message);
  else view.ShowErrorDialog(r.message, r.help);
}

bool RunConnectionTest(IConnectionTestLog& log, INetReportView& view, const ConnectionTestOptions& o) {
  const auto T = [&](std::u16string_view text) { return view.Translate(text); };
  log.NewLine(o.versionText);
  log.NewLine(T(u"Your internet setting:"));
  CKzProfile& profile = CKzProfile::Instance();
  std::u16string proxyHost;
  int32_t proxyPort = 0;
  // GetProxy fills host and port, and its return says whether a proxy is in use; both are reused
  // below for the address that is logged.
  const bool useProxy = profile.GetProxy(proxyHost, proxyPort);
  if (useProxy) {
    log.NewLine(T(u"Proxy is used, and the server is: "));
    log.Continue(Format(u"%s:%d", proxyHost, proxyPort));
    // Only the mask: the password itself never reaches the log.
    if (!profile.GetProxyCredentials().empty()) {
      log.NewLine(T(u"Proxy's password is : "));
      log.Continue(kPasswordMask);
    }
  } else {
    log.NewLine(T(u"No Proxy is used."));
  }
  log.Continue(u"\r\n");
  log.NewLine(T(u"Starting to test online search..."));
  CKzClientSession session;
  session.Init(kSearchPlayerName);
  // An empty serverHost keeps the server the session took in Init.
  if (!o.serverHost.empty()) session.SetServer(o.serverHost, o.serverPort);
  log.NewLine(
      Format(T(u"Online search server is %s, port: %d"), Utf8ToUtf16(session.ServerHost()), session.ServerPort()));
  // With a proxy the log shows the proxy's address and port instead of the lyrics server's.
  log.NewLine(Format(T(u"Connect to server: %s, port: %d ..."),
                     useProxy ? proxyHost : Utf8ToUtf16(session.ServerHost()),
                     useProxy ? proxyPort : session.ServerPort()));
  const NetResult connected = session.Connect();
  if (!connected.Ok()) {
    log.NewLine(T(u"Connected FAILED, Error: "));
    log.Continue(Format(u"%d, ", connected.code) + connected.text);
    ReportNetError(view, connected.code);
    return false;
  }
  log.NewLine(T(u"Succeeded."));
  log.NewLine(T(u"Search lyrics artist: testsearch, title: testsearch ..."));
  KzMsgRetSearch answer;
  const NetResult r = session.Search(u"testsearch", u"testsearch", true, 0, answer);
  // An answer that does not parse as XML is shown as text in the error dialog with a hint about
  // authentication; nothing is logged for it and ReportNetError is not called.
  if (r.code == kParseXmlFailed) {
    view.ShowErrorDialog(
        ResultText(kParseXmlFailed) + u"\r\n" + HtmlToText(DecodeCodePage(0, session.LastUnparsedAnswer())),
        T(u"Cadenzo support only base64 user authentication. Please contact your network admin "
          u"for network settings."));
    return false;
  }
  if (!answer.msg.empty()) view.ShowMessage(answer.msg);
  // Finding nothing still counts as success, because kNotFound means the server answered the
  // search.
  if (!answer.files.empty() || r.code == kNotFound) {
    log.NewLine(Format(T(u"Got %d result:"), static_cast<int>(answer.files.size())));
    for (const auto& f : answer.files) {
      log.NewLine(Format(u"%s - %s", f.artist, f.title));
      log.Continue(u"      ");
      log.Continue(f.fileName);
    }
    log.NewLine(T(u"Online search works well."));
    return true;
  }
  log.NewLine(T(u"Search FAILED, Error is: "));
  log.Continue(Format(u"%d, ", r.code) + r.text);
  // Any other outcome ends the test as failed, after the code and the session's text have been
  // logged.
  ReportNetError(view, r.code);
  return false;
}

}  // namespace cz
