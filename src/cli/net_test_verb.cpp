// cadenzo-cli net test: the connection test of the preferences, its log printed as it grows and
// the error report's texts after it.
#include <cstdio>

#include "cli/verbs.h"
#include "online/net_diagnostics.h"
#include "base/text.h"

namespace cz::cli {
namespace {

// One object serves as both the test's log and its report view, so it is passed twice below.
class PrintedTest final : public IConnectionTestLog, public INetReportView {
 public:
  // NewLine starts a new line before its text; Continue adds to the current one.
  void NewLine(const std::u16string& text) override { Out("\n" + U8(text)); }
  void Continue(const std::u16string& text) override { Out(U8(text)); }
  void ShowErrorDialog(const std::u16string& message, const std::u16string& help) override {
    Out("\n\n" + U8(message) + "\nHow to solve the problem?\n" + U8(help));
  }
  void ShowMessage(const std::u16string& text) override { Out("\n\n" + U8(text)); }

 private:
  static void Out(std::string text) {
    // Carriage returns are dropped, so texts with CRLF line ends print with plain newlines.
    std::erase(text, '\r');
    std::fputs(text.c_str(), stdout);
    // Flushing after each piece shows the log as it grows, even when output goes to a pipe.
    std::fflush(stdout);
  }
};

int RunNetTest(const CliArgs& args) {
  args.CheckAllUsed({"--server"});
  // The test takes no positional words.
  args.Expect(0);
  ConnectionTestOptions options;
  options.versionText = u"Cadenzo " + Utf8ToUtf16(CADENZO_VERSION);
  // Without --server, the options' own host and port stay.
  if (const auto server = args.Option("--server")) ParseServer(*server, options.serverHost, options.serverPort);
  PrintedTest test;
  const bool works = RunConnectionTest(test, test, options);
  // The pieces start with newlines rather than end with them, so the output needs one at the end.
  std::fputs("\n", stdout);
  // The test's result alone decides the exit status.
  return works ? kExitOk : kExitFailure;
}

const VerbRegistration kNetTest{{"net test",
                                 "net test [--server HOST:PORT]",
                                 "test the connection to the lyrics server with the network settings",
                                 {},
                                 RunNetTest}};

}  // namespace
}  // namespace cz::cli
