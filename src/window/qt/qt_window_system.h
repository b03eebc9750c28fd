// The desktop's window system: one QWidget per CBaseWnd with its Qt events turned into the
// window's handlers, masks from regions, cursors, the clipboard, popup menus, message boxes, the
// waiting dialog and file dialogs. Needs a QApplication; owns the loop bridge.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "window/qt/qt_loop_bridge.h"
#include "window/window.h"

class QCursor;
class QMimeData;
class QWidget;

namespace cz {

class QtWindowSystem final : public IWindowSystem, public IFileDialogs {
 public:
  explicit QtWindowSystem(MessageLoop& loop = MessageLoop::Main());
  ~QtWindowSystem() override;

  std::unique_ptr<IWindowHost> CreateHost(CBaseWnd& window, const WindowCreateParams& params) override;
  KzRect WorkArea(KzPoint near) const override;
  KzPoint CursorPos() const override;
  void SetClipboardText(std::u16string_view text) override;
  std::u16string ClipboardText() const override;
  uint32_t TrackPopupMenu(CBaseWnd* owner, const std::vector<MenuItem>& items, KzPoint at) override;
  int MessageBox(CBaseWnd* owner, std::u16string_view text, std::u16string_view caption, uint32_t flags) override;
  int RunWaitingDialog(CBaseWnd* owner, std::u16string_view title, std::u16string_view message,
                       CWorkObjBase* work) override;
  IFileDialogs& FileDialogs() override { return *fileDialogs_; }
  // Tests answer file dialogs with their own; null puts Qt's back.
  void SetFileDialogs(IFileDialogs* dialogs) { fileDialogs_ = dialogs ? dialogs : this; }

  std::vector<std::u16string> OpenFiles(CBaseWnd* owner, const FileDialogParams& p) override;
  std::u16string SaveFile(CBaseWnd* owner, const FileDialogParams& p) override;
  std::u16string ChooseFolder(CBaseWnd* owner, const FileDialogParams& p) override;

  QtLoopBridge& Bridge() { return bridge_; }

 private:
  QtLoopBridge bridge_;
  IFileDialogs* fileDialogs_ = this;
};

// The Qt cursor for a program cursor (a skin's file, or a standard shape).
QCursor ToQCursor(const CCursor& cursor);
// The window layer's modifier flags (kMkShift, kMkControl, kMkAlt) of Qt's keyboard modifiers.
uint32_t ModifierFlagsOf(int qtModifiers);
// The virtual-key code of a Qt key; 0 for keys the program has no code for.
uint32_t VirtualKeyOf(int qtKey);
// The widget of a live window (null for none): the parent of the dialogs it opens.
QWidget* WidgetOf(const CBaseWnd* window);
// The local files and folders of dropped data, in order; other links are left out.
std::vector<std::u16string> DroppedFilePaths(const QMimeData& data);

}  // namespace cz
