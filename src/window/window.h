// The program's window: CBaseWnd turns the window system's events into its handlers and offers the
// operations windows need (move, capture, mask, cursor, timers, painting). The window system
// behind it (IWindowSystem, one per process: Qt on the desktop, HeadlessWindowSystem in tests)
// provides one IWindowHost per window. Posted messages and timers go through the program's
// MessageLoop under the window's handle, so a message to a window that is gone is dropped.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_loop.h"
#include "window/graphics.h"

namespace cz {

struct RegionData;
struct CursorImage;

// Flags of the mouse and key handlers: the buttons and modifiers held. Key handlers get the
// modifiers beside their repeat and release bits (kKeyRepeat, kKeyUp).
enum KzKeyFlags : uint32_t {
  kMkLButton = 0x1,
  kMkRButton = 0x2,
  kMkShift = 0x4,
  kMkControl = 0x8,
  kMkMButton = 0x10,
  kMkAlt = 0x20,
  kKeyRepeat = 0x40000000,
  kKeyUp = 0xC0000000,
};

// Virtual-key codes of the keys the program uses; letters and digits are their upper-case ASCII.
enum KzVirtualKey : uint32_t {
  kVkBack = 0x08,
  kVkTab = 0x09,
  kVkReturn = 0x0D,
  kVkShift = 0x10,
  kVkControl = 0x11,
  kVkMenu = 0x12,
  kVkEscape = 0x1B,
  kVkSpace = 0x20,
  kVkPrior = 0x21,
  kVkNext = 0x22,
  kVkEnd = 0x23,
  kVkHome = 0x24,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkInsert = 0x2D,
  kVkDelete = 0x2E,
  kVkF1 = 0x70,
  kVkAdd = 0x6B,
  kVkSubtract = 0x6D,
};

enum class StandardCursor { Arrow, SizeNwse, SizeNesw, SizeWe, SizeNs, Hand, Wait, IBeam };

// A cursor: a standard one, or a skin's cursor file.
class CCursor {
 public:
  CCursor() = default;
  void LoadStandard(StandardCursor c) { image_.reset(), standard_ = c; }
  // False (logged) when the file is refused; the cursor is then unchanged.
  bool LoadFile(std::u16string_view path);
  void Clear() { image_.reset(), standard_ = StandardCursor::Arrow; }
  StandardCursor Standard() const { return standard_; }
  const CursorImage* Image() const { return image_.get(); }

 private:
  StandardCursor standard_ = StandardCursor::Arrow;
  std::shared_ptr<const CursorImage> image_;
};

struct WindowCreateParams {
  std::u16string className = u"CBaseWnd";
  std::u16string title;
  KzRect rect = KzRect::FromSize(0, 0, 400, 350);  // screen coordinates
  bool visible = true;
  bool toolWindow = false;  // no task-bar entry (the playlist window)
  bool dialog = false;      // a dialog's frame
  class CBaseWnd* owner = nullptr;
};

// The window system's side of one window. Coordinates are logical pixels: on a scaled screen the
// window system scales drawing, masks and input together.
class IWindowHost {
 public:
  virtual ~IWindowHost() = default;
  virtual void Show(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  virtual KzRect WindowRect() const = 0;  // screen coordinates
  virtual void Move(const KzRect& rect, bool repaint) = 0;
  virtual void SetTitle(std::u16string_view title) = 0;
  // Null: the whole window.
  virtual void Invalidate(const KzRect* rect) = 0;
  virtual void SetCapture() = 0;
  virtual void ReleaseCapture() = 0;
  virtual bool HasCapture() const = 0;
  virtual void SetFocus() = 0;
  virtual bool HasFocus() const = 0;
  // Null: rectangular again.
  virtual void SetMask(const RegionData* region) = 0;
  virtual void SetCursor(const CCursor& cursor) = 0;
  // The outline shown while sizing; null hides it.
  virtual void ShowSizingOutline(const KzRect* rect) = 0;
  // Device pixels per logical pixel.
  virtual double DevicePixelRatio() const = 0;
  // A back buffer of w x h logical pixels for this window's screen, filled white.
  virtual std::unique_ptr<IKzGraphicsBase> CreateBackBuffer(int32_t w, int32_t h) = 0;
};

struct MenuItem {
  uint32_t commandId = 0;  // 0 with an empty text: a separator
  std::u16string text;
  bool checked = false;
  bool enabled = true;
  std::vector<MenuItem> subItems;  // a submenu when not empty
};

// Message box flags and answers (the platform's numbers).
enum KzMessageBox : uint32_t {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbYesNoCancel = 0x3,
  kMbYesNo = 0x4,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
  kIdOk = 1,
  kIdCancel = 2,
  kIdYes = 6,
  kIdNo = 7,
};

struct FileDialogParams {
  std::u16string title;
  // Pairs of (description, patterns separated by ';'), e.g. {u"Lyrics files", u"*.lrc;*.txt"}.
  std::vector<std::pair<std::u16string, std::u16string>> filters;
  std::u16string folder;
  std::u16string fileName;  // proposed name (save)
  bool multiple = false;    // open several files
};

// File dialogs behind an interface, so that tests answer them.
class IFileDialogs {
 public:
  virtual ~IFileDialogs() = default;
  // The chosen files; empty when cancelled.
  virtual std::vector<std::u16string> OpenFiles(class CBaseWnd* owner, const FileDialogParams& p) = 0;
  virtual std::u16string SaveFile(class CBaseWnd* owner, const FileDialogParams& p) = 0;
  virtual std::u16string ChooseFolder(class CBaseWnd* owner, const FileDialogParams& p) = 0;
};

class CWorkObjBase;

class IWindowSystem {
 public:
  virtual ~IWindowSystem() = default;
  virtual std::unique_ptr<IWindowHost> CreateHost(class CBaseWnd& window, const WindowCreateParams& params) = 0;
  // The screen area windows may use (without panels), of the screen holding the point.
  virtual KzRect WorkArea(KzPoint near) const = 0;
  virtual KzPoint CursorPos() const = 0;
  virtual void SetClipboardText(std::u16string_view text) = 0;
  virtual std::u16string ClipboardText() const = 0;
  // Shows the menu at a screen point and waits; the chosen command id, 0 when none.
  virtual uint32_t TrackPopupMenu(class CBaseWnd* owner, const std::vector<MenuItem>& items, KzPoint at) = 0;
  // A modal message box; kIdOk, kIdCancel, kIdYes or kIdNo.
  virtual int MessageBox(class CBaseWnd* owner, std::u16string_view text, std::u16string_view caption,
                         uint32_t flags) = 0;
  // Runs work on its own thread behind a modal waiting dialog that the user can't close, and
  // returns when the work has finished with its result (initial values when no thread started).
  virtual int RunWaitingDialog(class CBaseWnd* owner, std::u16string_view title, std::u16string_view message,
                               CWorkObjBase* work) = 0;
  virtual IFileDialogs& FileDialogs() = 0;
};

// The process's window system; set once at start-up (the Qt one, or a test's).
IWindowSystem* WindowSystem();
void SetWindowSystem(IWindowSystem* system);

class CBaseWnd {
 public:
  CBaseWnd() = default;
  CBaseWnd(const CBaseWnd&) = delete;
  CBaseWnd& operator=(const CBaseWnd&) = delete;
  virtual ~CBaseWnd();

  virtual bool Create(const WindowCreateParams& params);
  // Destroys the window: OnDestroy, then the handle is forgotten (queued messages and timers go).
  void Destroy();
  bool IsCreated() const { return host_ != nullptr; }
  WindowHandle Handle() const { return handle_; }
  // The live window of a handle, or null.
  static CBaseWnd* FromHandle(WindowHandle handle);
  // The first live window with this class name and title (empty title: any).
  static CBaseWnd* Find(std::u16string_view className, std::u16string_view title);
  const std::u16string& ClassName() const { return className_; }
  const std::u16string& Title() const { return title_; }
  void SetTitle(std::u16string_view title);

  // Window operations; harmless before creation.
  void Show(bool visible);
  bool IsVisible() const;
  KzRect GetWindowRect() const;  // screen coordinates
  KzRect GetClientRect() const;  // 0, 0, width, height
  void MoveWindow(const KzRect& rect, bool repaint = true);
  void Invalidate(const KzRect* rect = nullptr);
  void SetCapture();
  void ReleaseCapture();
  bool HasCapture() const;
  void SetFocus();
  bool HasFocus() const;
  void SetMask(const RegionData* region);
  void SetCursor(const CCursor& cursor);
  void ShowSizingOutline(const KzRect* rect);
  double DevicePixelRatio() const;
  std::unique_ptr<IKzGraphicsBase> CreateBackBuffer(int32_t w, int32_t h);
  KzPoint ClientToScreen(KzPoint p) const;
  KzPoint ScreenToClient(KzPoint p) const;

  // Timers and posted messages through the message loop; setting an id again replaces its timer.
  bool SetTimer(uint32_t id, uint32_t intervalMs);
  void KillTimer(uint32_t id);
  bool PostMessage(uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0);

  // ---- Handlers, called on the user-interface thread ----
  virtual bool OnCreate() { return true; }
  virtual void OnDestroy() {}
  virtual void OnClose() { Destroy(); }
  virtual void OnActivate(bool active) {}
  virtual void OnPaint(IKzGraphicsBase& g) {}
  virtual void OnSize(int32_t width, int32_t height) {}
  virtual void OnShowState(int state) {}  // 2 restored, 0 minimized, 1 maximized
  virtual void OnMove(int32_t x, int32_t y) {}
  virtual void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {}
  virtual void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {}
  virtual void OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y) {}
  virtual void OnRButtonDown(uint32_t flags, int32_t x, int32_t y) {}
  virtual void OnRButtonUp(uint32_t flags, int32_t x, int32_t y) {}
  virtual void OnMouseMove(uint32_t flags, int32_t x, int32_t y) {}
  virtual void OnMouseWheel(int32_t delta, uint32_t flags, int32_t x, int32_t y) {}
  virtual void OnContextMenu(int32_t x, int32_t y) {}
  virtual void OnKeyDown(uint32_t key, uint32_t flags) {}
  virtual void OnKeyUp(uint32_t key, uint32_t flags) {}
  // A typed character (after the key went down), for text input.
  virtual void OnChar(char16_t c) {}
  virtual void OnSetFocus() {}
  virtual void OnKillFocus() {}
  // The window lost the mouse capture without releasing it (another window took it).
  virtual void OnCaptureLost() {}
  virtual void OnTimer(uint32_t id) {}
  // Files or folders the user dropped on the window (local paths, in the order given), at a
  // client point.
  virtual void OnDropFiles(const std::vector<std::u16string>& paths, int32_t x, int32_t y) {}
  virtual void OnCommandId(uint32_t id, intptr_t argument) {}
  virtual void OnCommandMsg(uint32_t command, intptr_t argument) { OnCommandId(command & 0xFFFF, argument); }
  // The private message 0x0403.
  virtual void OnUserMsg(uintptr_t wParam, intptr_t lParam) {}
  // Every message posted to the window; the base routes timers, commands and 0x0403.
  virtual void WindowProc(const Message& m);

  static constexpr uint32_t kWmCommand = MessageId::kWmCommand;
  static constexpr uint32_t kWmUserMsg = kWmWindowUser;

 private:
  std::unique_ptr<IWindowHost> host_;
  WindowHandle handle_ = 0;
  std::u16string className_, title_;
};

}  // namespace cz
