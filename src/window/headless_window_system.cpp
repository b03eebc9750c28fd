/*
 * Implements the display-less window system. Each HeadlessHost adds itself to the system's hosts
 * list when built and removes itself when destroyed. Capture and focus are single pointers on the
 * system that hosts swap, sending the windows' lost and gained notices. Menus, message boxes and
 * file dialogs record what they show and pop answers from the front of test-filled queues.
 * RunWaitingDialog alone runs the message loop: it starts the work against a hidden window and
 * spins until the done message arrives.
 */
#include "window/headless_window_system.h"

#include <algorithm>
#include <atomic>

#include "window/recording_graphics.h"
#include "runtime/thread.h"

namespace cz {

HeadlessHost::HeadlessHost(HeadlessWindowSystem& system, CBaseWnd& window, const WindowCreateParams& params)
    : system_(system), window_(window), rect_(params.rect) {
  // The destructor reaches back into system_, so the system has to outlive each host it creates.
  system_.hosts.push_back(this);
}

HeadlessHost::~HeadlessHost() {
  // Clearing the holders keeps capture and focus from pointing at a destroyed host.
  if (system_.captureHolder == this) system_.captureHolder = nullptr;
  if (system_.focusHolder == this) system_.focusHolder = nullptr;
  std::erase(system_.hosts, this);
}

void HeadlessHost::Move(const KzRect& rect, bool repaint) {
  // Origin and size are compared separately: going from (0,0,100,100) to (10,0,110,100) sends only
  // OnMove. The repaint argument has no effect here.
  const bool moved = rect.left != rect_.left || rect.top != rect_.top;
  const bool sized = rect.Width() != rect_.Width() || rect.Height() != rect_.Height();
  // The rectangle is stored before the callbacks, so WindowRect inside OnMove or OnSize already
  // returns the new one.
  rect_ = rect;
  if (moved) window_.OnMove(rect.left, rect.top);
  if (sized) window_.OnSize(rect.Width(), rect.Height());
}

void HeadlessHost::SetCapture() {
  // The holder is switched before OnCaptureLost, so the old window asking HasCapture there gets
  // false.
  if (system_.captureHolder && system_.captureHolder != this) {
    HeadlessHost* old = system_.captureHolder;
    system_.captureHolder = this;
    old->window_.OnCaptureLost();
  }
  system_.captureHolder = this;
}
void HeadlessHost::ReleaseCapture() {
  if (system_.captureHolder == this) system_.captureHolder = nullptr;
}
bool HeadlessHost::HasCapture() const { return system_.captureHolder == this; }

void HeadlessHost::SetFocus() {
  // Focusing the holder again sends neither notice.
  if (system_.focusHolder == this) return;
  HeadlessHost* old = system_.focusHolder;
  // Assigned before OnKillFocus, so the old host's HasFocus is already false; the new window's
  // OnSetFocus comes last.
  system_.focusHolder = this;
  if (old) old->window_.OnKillFocus();
  window_.OnSetFocus();
}
bool HeadlessHost::HasFocus() const { return system_.focusHolder == this; }

void HeadlessHost::SetMask(const RegionData* region) {
  // A copy of the region is kept; null removes the mask.
  if (region) mask_ = *region;
  else mask_.reset();
}

void HeadlessHost::ShowSizingOutline(const KzRect* rect) {
  if (rect) outline_ = *rect;
  else outline_.reset();
}

double HeadlessHost::DevicePixelRatio() const { return system_.Ratio(); }

std::unique_ptr<IKzGraphicsBase> HeadlessHost::CreateBackBuffer(int32_t w, int32_t h) {
  // Each back buffer is a fresh RecordingGraphics labelled "backbuffer", so drawing is recorded,
  // not rendered.
  return std::make_unique<RecordingGraphics>("backbuffer");
}

std::unique_ptr<IWindowHost> HeadlessWindowSystem::CreateHost(CBaseWnd& window, const WindowCreateParams& params) {
  return std::make_unique<HeadlessHost>(*this, window, params);
}

HeadlessHost* HeadlessWindowSystem::HostOf(const CBaseWnd& w) const {
  // Linear search by window address; null for a window without a live host.
  for (HeadlessHost* h : hosts)
    if (&h->Window() == &w) return h;
  return nullptr;
}

uint32_t HeadlessWindowSystem::TrackPopupMenu(CBaseWnd* owner, const std::vector<MenuItem>& items, KzPoint at) {
  // The items are recorded even when no answer is queued, so a test can check a menu it answers
  // with 0.
  menusShown.push_back(items);
  if (menuAnswers.empty()) return 0;
  const uint32_t answer = menuAnswers.front();
  menuAnswers.pop_front();
  return answer;
}

int HeadlessWindowSystem::MessageBox(CBaseWnd* owner, std::u16string_view text, std::u16string_view caption,
                                     uint32_t flags) {
  messagesShown.emplace_back(text);
  // An empty queue answers kIdCancel, after the text has been recorded.
  if (messageBoxAnswers.empty()) return kIdCancel;
  const int answer = messageBoxAnswers.front();
  messageBoxAnswers.pop_front();
  return answer;
}

namespace {

// Stands in for the dialog: a hidden window that waits for the work's done message.
class WaitingWindow final : public CBaseWnd {
 public:
  void WindowProc(const Message& m) override {
    if (m.id == kWmWorkDone) done = true;
  }
  bool done = false;
};

}  // namespace

int HeadlessWindowSystem::RunWaitingDialog(CBaseWnd* owner, std::u16string_view title, std::u16string_view message,
                                           CWorkObjBase* work) {
  if (!work) return 0;
  WaitingWindow waiting;
  WindowCreateParams p;
  p.visible = false;
  // The work is given the hidden window's handle, which it must post kWmWorkDone to. A failed
  // create or start returns 0 without waiting.
  if (!waiting.Create(p) || !work->Start(waiting.Handle())) return 0;
  while (!waiting.done) MessageLoop::Main().RunFor(20);
  // Joined after the done message, so the worker has ended before its result is read.
  work->Join();
  return work->Result();
}

std::vector<std::u16string> HeadlessWindowSystem::OpenFiles(CBaseWnd* owner, const FileDialogParams& p) {
  if (fileAnswers.empty()) return {};
  // Each call takes one queued list. SaveFile and ChooseFolder draw on the same queue and use its
  // first path.
  auto answer = std::move(fileAnswers.front());
  fileAnswers.pop_front();
  return answer;
}

std::u16string HeadlessWindowSystem::SaveFile(CBaseWnd* owner, const FileDialogParams& p) {
  auto files = OpenFiles(owner, p);
  return files.empty() ? std::u16string() : files.front();
}

std::u16string HeadlessWindowSystem::ChooseFolder(CBaseWnd* owner, const FileDialogParams& p) {
  return SaveFile(owner, p);
}

bool HeadlessWindowSystem::DropFiles(CBaseWnd& window, const std::vector<std::u16string>& paths, KzPoint at) {
  // Only a hosted window gets OnDropFiles, with the point passed on as client coordinates.
  if (paths.empty() || !HostOf(window)) return false;
  window.OnDropFiles(paths, at.x, at.y);
  return true;
}

}  // namespace cz
