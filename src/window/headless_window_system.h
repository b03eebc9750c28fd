// A window system without a display, for tests of windows and controls: hosts keep what they are
// told (rectangle, mask, capture, cursor, invalidations) and back buffers are RecordingGraphics.
// Popup menus, message boxes and file dialogs answer from queues the test fills.
#pragma once
#include <deque>
#include <optional>

#include "window/region_file.h"
#include "window/window.h"

namespace cz {

class HeadlessWindowSystem;

class HeadlessHost final : public IWindowHost {
 public:
  HeadlessHost(HeadlessWindowSystem& system, CBaseWnd& window, const WindowCreateParams& params);
  ~HeadlessHost() override;
  void Show(bool visible) override { visible_ = visible; }
  bool IsVisible() const override { return visible_; }
  KzRect WindowRect() const override { return rect_; }
  void Move(const KzRect& rect, bool repaint) override;
  void SetTitle(std::u16string_view title) override {}
  void Invalidate(const KzRect* rect) override { ++invalidations_; }
  void SetCapture() override;
  void ReleaseCapture() override;
  bool HasCapture() const override;
  void SetFocus() override;
  bool HasFocus() const override;
  void SetMask(const RegionData* region) override;
  void SetCursor(const CCursor& cursor) override { cursor_ = cursor; }
  void ShowSizingOutline(const KzRect* rect) override;
  double DevicePixelRatio() const override;
  std::unique_ptr<IKzGraphicsBase> CreateBackBuffer(int32_t w, int32_t h) override;

  CBaseWnd& Window() { return window_; }
  const std::optional<RegionData>& Mask() const { return mask_; }
  const CCursor& Cursor() const { return cursor_; }
  const std::optional<KzRect>& Outline() const { return outline_; }
  int Invalidations() const { return invalidations_; }

 private:
  HeadlessWindowSystem& system_;
  CBaseWnd& window_;
  KzRect rect_;
  bool visible_ = false;
  std::optional<RegionData> mask_;
  CCursor cursor_;
  std::optional<KzRect> outline_;
  int invalidations_ = 0;
};

class HeadlessWindowSystem final : public IWindowSystem, public IFileDialogs {
 public:
  std::unique_ptr<IWindowHost> CreateHost(CBaseWnd& window, const WindowCreateParams& params) override;
  KzRect WorkArea(KzPoint near) const override { return workArea_; }
  KzPoint CursorPos() const override { return cursor_; }
  void SetClipboardText(std::u16string_view text) override { clipboard_ = std::u16string(text); }
  std::u16string ClipboardText() const override { return clipboard_; }
  uint32_t TrackPopupMenu(CBaseWnd* owner, const std::vector<MenuItem>& items, KzPoint at) override;
  int MessageBox(CBaseWnd* owner, std::u16string_view text, std::u16string_view caption, uint32_t flags) override;
  int RunWaitingDialog(CBaseWnd* owner, std::u16string_view title, std::u16string_view message,
                       CWorkObjBase* work) override;
  IFileDialogs& FileDialogs() override { return *this; }
  std::vector<std::u16string> OpenFiles(CBaseWnd* owner, const FileDialogParams& p) override;
  std::u16string SaveFile(CBaseWnd* owner, const FileDialogParams& p) override;
  std::u16string ChooseFolder(CBaseWnd* owner, const FileDialogParams& p) override;

  void SetWorkArea(const KzRect& r) { workArea_ = r; }
  void SetCursorPos(KzPoint p) { cursor_ = p; }
  void SetDevicePixelRatio(double r) { ratio_ = r; }
  double Ratio() const { return ratio_; }
  // Answers for the next menus, message boxes and file dialogs (0, kIdCancel and nothing when empty).
  std::deque<uint32_t> menuAnswers;
  std::deque<int> messageBoxAnswers;
  std::deque<std::vector<std::u16string>> fileAnswers;
  // What was shown: the menus' items and the message boxes' texts.
  std::vector<std::vector<MenuItem>> menusShown;
  std::vector<std::u16string> messagesShown;

  HeadlessHost* HostOf(const CBaseWnd& w) const;
  // What a drop of files at a client point delivers; false (nothing delivered) when the window has
  // no host or no paths are given, as a desktop offers no drop then.
  bool DropFiles(CBaseWnd& window, const std::vector<std::u16string>& paths, KzPoint at);
  HeadlessHost* captureHolder = nullptr;
  HeadlessHost* focusHolder = nullptr;
  std::vector<HeadlessHost*> hosts;

 private:
  KzRect workArea_ = KzRect::FromSize(0, 0, 1280, 800);
  KzPoint cursor_;
  std::u16string clipboard_;
  double ratio_ = 1.0;
};

}  // namespace cz
