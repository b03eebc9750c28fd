/*
 * Connects the program to a loop and a player: Attach hooks up the lyrics path, sends online
 * notices through loop tasks and passes downloaded version files to the updater, and Detach undoes
 * this with the sink cleared before the tasks go.
 */
#include "app/cadenzo_main.h"

namespace cz {

CCadenzoMain::CCadenzoMain() = default;

// The online step stops before Detach, so its threads end before the notice sink and tasks are
// removed.
CCadenzoMain::~CCadenzoMain() {
  online_.Stop();
  Detach();
}

void CCadenzoMain::Attach(MessageLoop& loop, CPlayer& player) {
  player_ = &player;
  lyrics_.Attach(loop, player, online_);
  // The online step's notices come from its threads.
  noticeTasks_ = std::make_unique<LoopTasks>(loop);
  // The sink only posts, so Publish runs on the loop's thread; the captured tasks pointer stays
  // valid until Detach clears this sink.
  online_.SetNoticeSink([tasks = noticeTasks_.get(), this](const std::u16string& text) {
    tasks->Post([this, text] { notices_.Publish(text); });
  });
  versionFile_ = online_.Events().versionFile.Subscribe([this](const DownloadTask& task) {
    // update_ exists only once Init starts a version check; until then a version file is ignored.
    if (update_) update_->OnDownloaded(task);
  });
}

void CCadenzoMain::Detach() {
  versionFile_.Cancel();
  online_.SetNoticeSink({});
  lyrics_.Detach();
  noticeTasks_.reset();
}

}  // namespace cz
