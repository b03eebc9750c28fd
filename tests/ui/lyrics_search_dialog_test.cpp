// The lyrics search dialog on the offscreen platform against the independent lyrics server: the
// fields filled from the song, a search on a work thread, the results listed, a download whose
// lyrics arrive and are stored with the song, one dialog at a time, and errors shown in it.
#include "ui/lyrics_search_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <chrono>
#include <functional>

#include "../window_qt/qt_test_app.h"
#include "base/text.h"
#include "platform/files.h"
#include "test_server.h"
#include "test_support.h"

// fontconfig keeps its caches until the process ends; not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace cz {
namespace {

using test::LyricsTestServer;

// The program's side: the application with its online step, answers served by the main loop.
class Program {
 public:
  explicit Program(int port) {
    app.Online().SetServer("127.0.0.1", port);
    app.Attach(MessageLoop::Main(), player);
    app.Online().Start(MessageLoop::Main());
  }
  ~Program() {
    delete OpenLyricsSearchDialogWidget();
    app.Online().Stop();
    app.Detach();
  }
  // Runs both loops until done says so (false after 20 s).
  static bool RunUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      MessageLoop::Main().RunFor(5);
    }
    return true;
  }

  CPlayer player;  // no engine: its songs are not what this is about
  CCadenzoMain app;
};

template <class T>
T& Child(const char* name) {
  QWidget* dialog = OpenLyricsSearchDialogWidget();
  T* child = dialog ? dialog->findChild<T*>(name) : nullptr;
  if (!child) throw std::runtime_error(std::string("no ") + name);
  return *child;
}

TEST(LyricsSearchDialog, SearchListDownloadAndTheLyricsArriveForTheSong) {
  test::QtTestApp(true);
  LyricsTestServer server;
  ASSERT_TRUE(server.Started());
  test::TempDir dir;
  Program program(server.Port());
  const std::u16string song = U16(dir.File("evening.mp3"));
  OpenLyricsSearchDialog(program.app, nullptr,
                         {song, u"The Harbour Lights - Evening Tide", u"The Harbour Lights", u"Evening Tide"});
  QPointer<QWidget> dialog = OpenLyricsSearchDialogWidget();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Child<QLineEdit>("artist").text(), "The Harbour Lights");
  EXPECT_EQ(Child<QLineEdit>("title").text(), "Evening Tide");

  auto& results = Child<QTreeWidget>("results");
  ASSERT_EQ(results.topLevelItemCount(), 0);  // nothing cached yet
  Child<QPushButton>("search").click();
  EXPECT_EQ(results.topLevelItemCount(), 0) << "the search runs on a work thread";
  ASSERT_TRUE(Program::RunUntil([&] { return results.topLevelItemCount() > 0; }))
      << Child<QLabel>("status").text().toStdString();
  // The best match first: the server's file name, the song's names and the score.
  QTreeWidgetItem* best = results.topLevelItem(0);
  EXPECT_EQ(best->text(0), "evening-tide.lrc");
  EXPECT_EQ(best->text(1), "The Harbour Lights");
  EXPECT_EQ(best->text(2), "Evening Tide");
  EXPECT_GE(best->text(5).toInt(), 60);

  // A second request brings the open dialog forward instead of opening another.
  OpenLyricsSearchDialog(program.app, nullptr, {u"", u"Other - Song", u"Other", u"Song"});
  EXPECT_EQ(OpenLyricsSearchDialogWidget(), dialog.data());
  EXPECT_EQ(Child<QLineEdit>("title").text(), "Evening Tide");

  results.clearSelection();
  best->setSelected(true);
  Child<QPushButton>("download").click();
  // The dialog closes; the lyrics arrive, are saved and become the song's.
  std::u16string address;
  ASSERT_TRUE(Program::RunUntil([&] {
    return program.app.LocalSearch().GetAssociation(
        CLyricsLocalSearch::SongKey(song, u"The Harbour Lights - Evening Tide"), address);
  }));
  EXPECT_TRUE(dialog.isNull());
  EXPECT_EQ(test::ReadFileBytes(U8(address)),
            test::ReadFileBytes(LyricsTestServer::FixturesPath() + "/evening-tide.lrc"));
}

TEST(LyricsSearchDialog, ErrorsAreShownInTheDialog) {
  test::QtTestApp(true);
  LyricsTestServer server;
  ASSERT_TRUE(server.Started());
  const int deadPort = [] {
    LyricsTestServer gone;
    return gone.Port();
  }();
  const struct {
    const char* name;
    int port;
    const char16_t *artist, *title;
    const char* shown;
  } cases[] = {
      {"nothing to search for", server.Port(), u"", u"", "Please enter the artist or the title."},
      {"nothing found", server.Port(), u"Nobody", u"No Such Song Anywhere", "Sorry, no result returned."},
      {"no server", deadPort, u"The Harbour Lights", u"Night Tide", "Search lyrics FAILED."},
  };
  for (const auto& c : cases) {
    Program program(c.port);
    OpenLyricsSearchDialog(program.app, nullptr, {u"", u"", c.artist, c.title});
    auto& status = Child<QLabel>("status");
    Child<QPushButton>("search").click();
    EXPECT_TRUE(Program::RunUntil([&] { return status.text().startsWith(c.shown); }))
        << c.name << ": " << status.text().toStdString();
    EXPECT_EQ(Child<QTreeWidget>("results").topLevelItemCount(), 0) << c.name;
  }
}

TEST(LyricsSearchDialog, ClosingDuringASearchDoesNotWaitForTheServer) {
  test::QtTestApp(true);
  LyricsTestServer slow({"--misbehave=delay", "--delay=2"});
  ASSERT_TRUE(slow.Started());
  Program program(slow.Port());
  OpenLyricsSearchDialog(program.app, nullptr, {u"", u"", u"The Harbour Lights", u"Morning Tide"});
  QPointer<QWidget> dialog = OpenLyricsSearchDialogWidget();
  Child<QPushButton>("search").click();
  const auto start = std::chrono::steady_clock::now();
  dialog->close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  ASSERT_FALSE(dialog.isNull());
  EXPECT_FALSE(dialog->isVisible());
  // The answer lets it go.
  EXPECT_TRUE(Program::RunUntil([&] { return dialog.isNull(); }));
}

}  // namespace
}  // namespace cz
