/*
 * Ties each CBaseWnd to the main message loop and to a host window made by the installed
 * IWindowSystem. Create registers a handler with the loop, records the window in a map from handle
 * to object, then asks the system for a host; Destroy removes the handler and the map entry and
 * drops the host. Most other methods forward to the host and do nothing, or return neutral values,
 * when there is none. Messages from the loop reach WindowProc, which passes timer, command and
 * user messages to the virtual handlers.
 */
#include <map>

#include "window/cursor_file.h"
#include "window/window.h"

namespace cz {
namespace {

// Null until SetWindowSystem; Create refuses to run while it is null.
IWindowSystem* g_system = nullptr;

// Live windows by handle; user-interface thread only.
std::map<WindowHandle, CBaseWnd*>& LiveWindows() {
  static std::map<WindowHandle, CBaseWnd*> windows;
  return windows;
}

}  // namespace

IWindowSystem* WindowSystem() { return g_system; }
void SetWindowSystem(IWindowSystem* system) { g_system = system; }

bool CCursor::LoadFile(std::u16string_view path) {
  // image_ is replaced only after a successful load, so a failed load keeps the previous cursor.
  auto image = std::make_shared<CursorImage>();
  if (!LoadCursorFile(path, *image)) return false;
  image_ = std::move(image);
  return true;
}

// Destroy returns at once once handle_ is 0, so a window destroyed earlier is not torn down twice.
CBaseWnd::~CBaseWnd() { Destroy(); }

bool CBaseWnd::Create(const WindowCreateParams& params) {
  // A window that already has a host is not created again.
  if (host_ || !g_system) return false;
  className_ = params.className;
  title_ = params.title;
  // The handle is registered before the host exists, so FromHandle and posted messages already
  // reach the window during CreateHost and OnCreate.
  handle_ = MessageLoop::Main().AddWindow([this](const Message& m) { WindowProc(m); });
  LiveWindows()[handle_] = this;
  host_ = g_system->CreateHost(*this, params);
  // OnDestroy runs in Destroy whenever a host exists, so a window whose OnCreate failed still gets
  // it.
  if (!host_ || !OnCreate()) {
    Destroy();
    return false;
  }
  // Shown only after OnCreate succeeded.
  if (params.visible) host_->Show(true);
  return true;
}

void CBaseWnd::Destroy() {
  if (!handle_) return;
  // OnDestroy runs while the host and the handle still exist.
  if (host_) OnDestroy();
  MessageLoop::Main().RemoveWindow(handle_);
  LiveWindows().erase(handle_);
  handle_ = 0;
  host_.reset();
}

CBaseWnd* CBaseWnd::FromHandle(WindowHandle handle) {
  auto it = LiveWindows().find(handle);
  return it == LiveWindows().end() ? nullptr : it->second;
}

CBaseWnd* CBaseWnd::Find(std::u16string_view className, std::u16string_view title) {
  // The first match in handle order; an empty title matches any title.
  for (const auto& [handle, w] : LiveWindows())
    if (w->className_ == className && (title.empty() || w->title_ == title)) return w;
  return nullptr;
}

void CBaseWnd::SetTitle(std::u16string_view title) {
  // Stored even without a host, so Find can still match it.
  title_ = std::u16string(title);
  if (host_) host_->SetTitle(title);
}

void CBaseWnd::Show(bool visible) {
  if (host_) host_->Show(visible);
}
bool CBaseWnd::IsVisible() const { return host_ && host_->IsVisible(); }
KzRect CBaseWnd::GetWindowRect() const { return host_ ? host_->WindowRect() : KzRect{}; }
KzRect CBaseWnd::GetClientRect() const {
  const KzRect r = GetWindowRect();
  // The window rectangle's size at the origin; no frame is taken off.
  return {0, 0, r.Width(), r.Height()};
}
void CBaseWnd::MoveWindow(const KzRect& rect, bool repaint) {
  if (host_) host_->Move(rect, repaint);
}
void CBaseWnd::Invalidate(const KzRect* rect) {
  if (host_) host_->Invalidate(rect);
}
void CBaseWnd::SetCapture() {
  if (host_) host_->SetCapture();
}
void CBaseWnd::ReleaseCapture() {
  if (host_) host_->ReleaseCapture();
}
bool CBaseWnd::HasCapture() const { return host_ && host_->HasCapture(); }
void CBaseWnd::SetFocus() {
  if (host_) host_->SetFocus();
}
bool CBaseWnd::HasFocus() const { return host_ && host_->HasFocus(); }
void CBaseWnd::SetMask(const RegionData* region) {
  if (host_) host_->SetMask(region);
}
void CBaseWnd::SetCursor(const CCursor& cursor) {
  if (host_) host_->SetCursor(cursor);
}
void CBaseWnd::ShowSizingOutline(const KzRect* rect) {
  if (host_) host_->ShowSizingOutline(rect);
}
double CBaseWnd::DevicePixelRatio() const { return host_ ? host_->DevicePixelRatio() : 1.0; }
std::unique_ptr<IKzGraphicsBase> CBaseWnd::CreateBackBuffer(int32_t w, int32_t h) {
  return host_ ? host_->CreateBackBuffer(w, h) : nullptr;
}
// Conversion uses only the window rectangle's top left corner.
KzPoint CBaseWnd::ClientToScreen(KzPoint p) const {
  const KzRect r = GetWindowRect();
  return {p.x + r.left, p.y + r.top};
}
KzPoint CBaseWnd::ScreenToClient(KzPoint p) const {
  const KzRect r = GetWindowRect();
  return {p.x - r.left, p.y - r.top};
}

bool CBaseWnd::SetTimer(uint32_t id, uint32_t intervalMs) {
  // False without a handle, before Create or after Destroy.
  return handle_ && MessageLoop::Main().SetTimer(handle_, id, intervalMs);
}
void CBaseWnd::KillTimer(uint32_t id) {
  if (handle_) MessageLoop::Main().KillTimer(handle_, id);
}
bool CBaseWnd::PostMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) {
  return handle_ && MessageLoop::Main().Post(handle_, id, wParam, lParam);
}

void CBaseWnd::WindowProc(const Message& m) {
  switch (m.id) {
    case kWmTimer:
      OnTimer(uint32_t(m.wParam));
      break;
    case kWmCommand:
      OnCommandMsg(uint32_t(m.wParam), m.lParam);
      break;
    case kWmUserMsg:
      OnUserMsg(m.wParam, m.lParam);
      break;
    // Other message ids are ignored.
    default:
      break;
  }
}

}  // namespace cz
