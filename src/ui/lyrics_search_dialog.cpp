/*
 * Runs a lyrics search dialog. It takes an artist and title, queries the online search one page at
 * a time on a worker thread, lists the results, and hands the selected ones to the download
 * manager. Each PageSearch reports back through a queued call into OnSearched, which is the only
 * place running_ is taken back. At most one search runs at a time. Fetched pages are kept by
 * number, so paging back shows them again without a new query. A single dialog lives in g_open,
 * and OpenLyricsSearchDialog either creates it or shows it again.
 */
#include "ui/lyrics_search_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "base/text.h"
#include "download/download_task.h"
#include "online/search_work_obj.h"
#include "window/qt/qt_text.h"
#include "window/qt/qt_window_system.h"
#include "settings/settings_keys.h"

namespace cz {
namespace {

// Column order of the result list; kColLink is the last one, so loops over 0..kColLink cover all
// seven columns.
enum Column { kColFile, kColArtist, kColTitle, kColAlbum, kColUploader, kColScore, kColLink };

// One page of the search on its own thread; the answer comes back through Qt's queue to done,
// with the failure's text made on the thread that failed.
class PageSearch final : public CSearchWorkObj {
 public:
  PageSearch(COnlineSearch& search, std::u16string artist, std::u16string title, int page,
             std::function<void(PageSearch*)> done)
      : CSearchWorkObj(search, list, std::move(artist), std::move(title), page), done_(std::move(done)) {}
  // Runs on the worker thread, so done_ is also called there; only the failure text is built here,
  // and the callback must hand the rest over to the dialog's thread.
  int Run() override {
    const int r = CSearchWorkObj::Run();
    if (r != kOk) errorText = ResultText(r);
    done_(this);
    return r;
  }
  OnlineResultList list;
  std::u16string errorText;

 private:
  std::function<void(PageSearch*)> done_;
};

// Deletes itself on close, except while a search is running. In that case it hides and deletes
// itself once the search answers, so the thread is joined before the object goes.
class LyricsSearchDialog final : public QDialog {
 public:
  LyricsSearchDialog(CCadenzoMain& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName("lyricsSearch");
    setWindowTitle(Tr(u"Search and download lyrics"));
    setAttribute(Qt::WA_DeleteOnClose);
    artist_ = Field("artist");
    title_ = Field("title");
    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(Tr(u"Artist:"), this));
    fields->addWidget(artist_);
    fields->addWidget(new QLabel(Tr(u"Title:"), this));
    fields->addWidget(title_);
    search_ = Button("search", u"Online Search", [this] { StartSearch(0, true); });
    fields->addWidget(search_);

    list_ = new QTreeWidget(this);
    list_->setObjectName("results");
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHeaderLabels(
        {Tr(u"file name"), Tr(u"artist"), Tr(u"title"), Tr(u"album"), Tr(u"uploader"), Tr(u"score"), Tr(u"URL")});
    // One width per column in Column order; the array needs exactly kColLink + 1 entries.
    const int widths[] = {300, 150, 150, 150, 200, 60, 300};
    for (int c = 0; c <= kColLink; ++c) list_->setColumnWidth(c, widths[c]);
    // The URL column shows only when the setting is exactly 1.
    list_->setColumnHidden(kColLink, GetSetting(AppSettings(), keys::kShowLink) != 1);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { Download(); });

    status_ = new QLabel(this);
    status_->setObjectName("status");
    status_->setWordWrap(true);
    noPrompt_ = new QCheckBox(Tr(u"No more prompt"), this);
    noPrompt_->setObjectName("noMorePrompt");
    // The box is checked when the setting is 0, and toggling it writes 0 for checked and 1 for
    // unchecked, so the stored value and the box stay inverse.
    noPrompt_->setChecked(GetSetting(AppSettings(), keys::kDownLrcUserSelect) == 0);
    connect(noPrompt_, &QCheckBox::toggled, this, [](bool on) {
      AppSettings().PutInt(keys::kDownLrcUserSelect.section, keys::kDownLrcUserSelect.key, on ? 0 : 1);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(noPrompt_);
    buttons->addStretch();
    previous_ = Button("previous", u"<<", [this] { ShowPage(page_ - 1); });
    next_ = Button("next", u">>", [this] { ShowPage(page_ + 1); });
    download_ = Button("download", u"Download", [this] { Download(); });
    noSuitable_ = Button("noSuitable", u"No Suitable", [this] { NoSuitable(); });
    for (QPushButton* b : {previous_, next_, download_, noSuitable_, Button("cancel", u"Cancel", [this] { close(); })})
      buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(list_, 1);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    resize(900, 420);
  }

  ~LyricsSearchDialog() override {
    // A search still on its way is waited for; its answer then finds nothing to go to.
    running_.reset();
  }

  // The song the dialog is for; the list starts with what the cache holds for it.
  void SetSong(const LyricsSearchRequest& song) {
    closing_ = false;
    staleSearch_ = running_ != nullptr;  // its answer is for the song before
    song_ = song;
    artist_->setText(ToQt(song.artist));
    title_->setText(ToQt(song.title));
    pages_.clear();
    page_ = pageCount_ = 0;
    status_->clear();
    OnlineResultList cached;
    // Tries the cache as artist/title first and then with the two swapped, so a song whose tags
    // have them reversed still shows cached results.
    app_.Online().Search().GetCached(song.artist, song.title, &cached, nullptr);
    if (cached.empty()) app_.Online().Search().GetCached(song.title, song.artist, &cached, nullptr);
    Fill(cached);
    UpdateButtons();
  }

 private:
  QString Tr(std::u16string_view text) { return ToQt(app_.Online().Translate(text)); }
  QLineEdit* Field(const char* name) {
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    return field;
  }
  template <class F>
  QPushButton* Button(const char* name, std::u16string_view text, F clicked) {
    auto* b = new QPushButton(Tr(text), this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, clicked);
    return b;
  }

  // fresh: a new search from the fields (the pages fetched so far forgotten).
  void StartSearch(int page, bool fresh) {
    // Only one search at a time; clicks made while one runs are ignored, though UpdateButtons also
    // disables the buttons.
    if (running_) return;
    // A fresh search takes the trimmed fields and forgets the cached pages. Paging reuses the last
    // searched terms, so edits in the fields do not change what Next or Previous fetch.
    if (fresh) {
      searchedArtist_ = FromQt(artist_->text().trimmed());
      searchedTitle_ = FromQt(title_->text().trimmed());
      pages_.clear();
      page_ = pageCount_ = 0;
    }
    if (searchedArtist_.empty() && searchedTitle_.empty()) {
      Status(u"Please enter the artist or the title.");
      return;
    }
    Status(u"Cadenzo is searching lyrics now, it may take a few seconds.");
    // The callback runs on the worker thread and only posts OnSearched onto the dialog's thread
    // with the finished object.
    running_ = std::make_unique<PageSearch>(app_.Online().Search(), searchedArtist_, searchedTitle_, page,
                                            [this](PageSearch* done) {
                                              // The dialog waits for this thread before it goes.
                                              QMetaObject::invokeMethod(
                                                  this, [this, done] { OnSearched(done); }, Qt::QueuedConnection);
                                            });
    // Called before Start so the buttons are already disabled if the thread answers quickly.
    UpdateButtons();
    // When the thread can't start, nothing will post OnSearched, so running_ is cleared here and
    // the buttons are enabled again.
    if (!running_->Start(0)) {
      running_.reset();
      Status(u"CreateThread() FAILED!");
      UpdateButtons();
    }
  }

  // Closed while a search runs: hidden until its answer lets the dialog go, so that closing never
  // waits for a slow server.
  void closeEvent(QCloseEvent* event) override {
    // Without a running search, the normal close (and with it WA_DeleteOnClose) goes ahead.
    if (!running_) return QDialog::closeEvent(event);
    event->ignore();
    closing_ = true;
    hide();
  }

  void OnSearched(PageSearch* done) {
    // Ignores a posted answer whose object is no longer running_.
    if (running_.get() != done) return;
    running_->Join();
    // Moving the search into a local clears running_ first, so UpdateButtons sees the dialog idle
    // and the PageSearch is destroyed when this method returns.
    const std::unique_ptr<PageSearch> run = std::move(running_);
    if (closing_) {
      // The close was ignored earlier, so WA_DeleteOnClose never ran; the dialog deletes itself
      // now that no thread is left.
      deleteLater();
      return;
    }
    UpdateButtons();
    // An answer for a song replaced by SetSong is dropped, and the flag is cleared for the next
    // search.
    if (std::exchange(staleSearch_, false)) return;
    if (run->SearchResult() == kNotFound) {
      Status(app_.Online().Translate(
                 u"Sorry, no result returned. Please make sure you enter the correct artist name and title.") +
             u"\n" +
             app_.Online().Translate(u"If you have the lyrics, please upload it to our server to share it "
                                     u"with others."));
      return;
    }
    if (run->SearchResult() != kOk) {
      Status(app_.Online().Translate(u"Search lyrics FAILED.") + u" " + run->errorText);
      return;
    }
    status_->clear();
    page_ = run->Page();
    pageCount_ = run->PageCount();
    OnlineResultList list = std::move(run->list);
    // A single page searched without a title reads best in title order.
    if (pageCount_ <= 1 && searchedTitle_.empty())
      std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return ToQt(a.title).compare(ToQt(b.title), Qt::CaseInsensitive) < 0;
      });
    // Stores the page under the number the server reported. For example, a reply for page 2 of 5
    // sets page_ 2 and pageCount_ 5, which enables both arrows.
    pages_[page_] = list;
    Fill(list);
    UpdateButtons();
  }

  // A page fetched before is shown as it was; another is asked for.
  void ShowPage(int page) {
    // A pageCount_ of 0 means no count is known yet, so only negative pages are refused. With
    // pageCount_ 3, page 3 is refused.
    if (page < 0 || (pageCount_ > 0 && page >= pageCount_)) return;
    if (const auto it = pages_.find(page); it != pages_.end()) {
      page_ = page;
      Fill(it->second);
      UpdateButtons();
      return;
    }
    StartSearch(page, false);
  }

  void Fill(const OnlineResultList& list) {
    // shown_ keeps the listed items in row order, so Download can map a selected row index back to
    // its item.
    shown_ = list;
    list_->clear();
    for (const OnlineResultItem& item : list) {
      auto* row = new QTreeWidgetItem(list_);
      // An item without a file name is shown under the name taken from its URL.
      const std::u16string name = item.fileName.empty() ? FileNameFromUrl(item.address) : item.fileName;
      const std::u16string texts[] = {name,          item.artist,           item.title,  item.album,
                                      item.uploader, IntToText(item.score), item.address};
      for (int c = 0; c <= kColLink; ++c) row->setText(c, ToQt(texts[c]));
    }
    // The first row is made current, so a Download straight after a search takes it.
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
  }

  void UpdateButtons() {
    const bool idle = !running_;
    search_->setEnabled(idle);
    // Next needs a page after the current one. With page_ 2 and pageCount_ 3 it stays off, and
    // with pageCount_ 0 it is off as well.
    next_->setEnabled(idle && page_ < pageCount_ - 1);
    previous_->setEnabled(idle && page_ > 0);
    download_->setEnabled(idle);
  }

  void Status(const std::u16string& text) { status_->setText(ToQt(text)); }

  void Download() {
    std::vector<const OnlineResultItem*> chosen;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
      if (list_->topLevelItem(i)->isSelected() && i < int(shown_.size())) chosen.push_back(&shown_[i]);
    if (chosen.empty()) {
      Status(app_.Online().Translate(u"Please select the lyrics to download."));
      return;
    }
    std::u16string failures;
    for (const OnlineResultItem* item : chosen) {
      std::u16string existing;
      const Result r = app_.Online().Downloads().AddSongLyrics(song_.songPath, item->address, item->fileName,
                                                               kPurposeSongLyrics, &existing, true);
      // kOk and kUrlInQueue mean the download was queued, and its arrival is handled elsewhere.
      // kUrlDownloaded gives the file already on disk in existing.
      if (r == kUrlDownloaded) {
        // Fetched before and still there: it becomes the song's lyrics again.
        app_.LocalSearch().Associate(CLyricsLocalSearch::SongKey(song_.songPath, song_.songTitle), existing);
        app_.ReloadLyrics();
      } else if (r != kOk && r != kUrlInQueue) {
        if (!failures.empty()) failures += u"\n";
        failures += app_.Online().Translate(u"Add Downloading Task FAILED:") + u" " + PercentDecode(item->address) +
                    u"\n" + app_.Online().Translate(u"Error: ") + ResultText(r);
      }
    }
    // With any failure the dialog stays open showing all the messages, one per failing item. The
    // items that did succeed are already queued.
    if (!failures.empty()) {
      Status(failures);
      return;
    }
    close();
  }

  // The song has no lyrics: the local search and the online step leave it alone from now on.
  void NoSuitable() {
    // An empty association marks the song as having no lyrics.
    app_.LocalSearch().Associate(CLyricsLocalSearch::SongKey(song_.songPath, song_.songTitle), u"");
    close();
    // Reloads after close, so the lyrics view picks up the empty association.
    app_.ReloadLyrics();
  }

  CCadenzoMain& app_;
  LyricsSearchRequest song_;
  QLineEdit *artist_ = nullptr, *title_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QLabel* status_ = nullptr;
  QCheckBox* noPrompt_ = nullptr;
  QPushButton *search_ = nullptr, *previous_ = nullptr, *next_ = nullptr, *download_ = nullptr, *noSuitable_ = nullptr;
  // The terms of the last fresh search, reused by paging and by the title-sort rule in OnSearched.
  std::u16string searchedArtist_, searchedTitle_;
  // Pages fetched for the current terms, keyed by page number; cleared by SetSong and by a fresh
  // search.
  std::map<int, OnlineResultList> pages_;
  OnlineResultList shown_;
  int page_ = 0, pageCount_ = 0;
  bool closing_ = false;
  bool staleSearch_ = false;
  std::unique_ptr<PageSearch> running_;
};

// QPointer becomes null once the dialog deletes itself, so the next call builds a new one.
QPointer<LyricsSearchDialog> g_open;

}  // namespace

void OpenLyricsSearchDialog(CCadenzoMain& app, CBaseWnd* owner, const LyricsSearchRequest& song) {
  if (!g_open) {
    g_open = new LyricsSearchDialog(app, owner ? WidgetOf(owner) : nullptr);
    g_open->SetSong(song);
  } else if (g_open->isHidden()) {
    g_open->SetSong(song);
  }
  g_open->show();
  g_open->raise();
  g_open->activateWindow();
}

QWidget* OpenLyricsSearchDialogWidget() { return g_open.data(); }

}  // namespace cz
