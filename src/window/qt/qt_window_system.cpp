/*
 * Binds the program's windows to Qt widgets: each CBaseWnd gets a QtHost owning a KzWidget, whose
 * Qt events become the window's On... handlers with client coordinates and modifier flags, after
 * which the loop bridge re-arms its timer. A static map from window to widget lets menus, message
 * boxes, file dialogs and the waiting dialog find their parent. QtWindowSystem also converts
 * cursors, keys, clipboard text and screen areas between the program's types and Qt's. A host's
 * destruction detaches its widget and defers its deletion, because it can happen inside one of
 * that widget's own handlers.
 */
#include "window/qt/qt_window_system.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRubberBand>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <map>

#include "window/qt/qt_graphics.h"
#include "window/qt/qt_text.h"
#include "base/text.h"
#include "window/cursor_file.h"
#include "window/region_file.h"
#include "runtime/thread.h"

namespace cz {
namespace {

// Adds the left, right and middle buttons held to the modifier flags; other buttons are dropped.
uint32_t KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  uint32_t f = ModifierFlagsOf(mods.toInt());
  if (buttons & Qt::LeftButton) f |= kMkLButton;
  if (buttons & Qt::RightButton) f |= kMkRButton;
  if (buttons & Qt::MiddleButton) f |= kMkMButton;
  return f;
}

// The widget of one window. Handlers may destroy the window: the widget then only hides and is
// deleted later, and owner_ becomes null.
class KzWidget final : public QWidget {
 public:
  // No system background and opaque painting: Qt clears nothing before paintEvent, so OnPaint must
  // cover what it is asked to repaint. Mouse tracking gives moves without a button held.
  KzWidget(CBaseWnd* owner, QtWindowSystem& system, Qt::WindowFlags flags)
      : QWidget(nullptr, flags), owner_(owner), system_(system) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
  }
  // After this, Deliver does nothing, so events that arrive before deleteLater runs reach no
  // window.
  void Detach() { owner_ = nullptr; }
  // Client coordinates as the window's own rectangle counts them, so that ClientToScreen gives the
  // pointer's screen position back exactly.
  QPoint Client(const QPointF& global) const {
    // Rounds the global position and subtracts the widget's top-left: a pointer at (310, 205) over
    // a widget at (300, 200) gives (10, 5).
    const QPoint g = global.toPoint();
    return g - geometry().topLeft();
  }

 protected:
  // The handler may destroy the window; the re-arm still runs, since it only needs the system.
  template <class F>
  void Deliver(F f) {
    if (!owner_) return;
    f(*owner_);
    system_.Bridge().Rearm();  // a handler may have set a timer
  }
  void paintEvent(QPaintEvent*) override {
    Deliver([&](CBaseWnd& w) {
      // The painter lives for this call only; a null image means this surface cannot be a CopyFrom
      // source.
      QPainter painter(this);
      QtGraphics g(&painter, nullptr);
      w.OnPaint(g);
    });
  }
  void resizeEvent(QResizeEvent* e) override {
    Deliver([&](CBaseWnd& w) {
      // 0 is minimised, 1 maximised, 2 normal. A minimised window gets no OnSize, and owner_ is
      // checked again because OnSize may destroy the window.
      const int state = (windowState() & Qt::WindowMinimized) ? 0 : (windowState() & Qt::WindowMaximized) ? 1 : 2;
      if (state != 0) w.OnSize(e->size().width(), e->size().height());
      if (owner_) owner_->OnShowState(state);
    });
  }
  void moveEvent(QMoveEvent*) override {
    Deliver([&](CBaseWnd& w) { w.OnMove(geometry().x(), geometry().y()); });
  }
  void mousePressEvent(QMouseEvent* e) override {
    // Position and flags are taken before delivery; a middle-button press sets its flag but calls
    // no handler.
    const QPoint p = Client(e->globalPosition());
    const uint32_t f = KeyFlags(e->buttons(), e->modifiers());
    Deliver([&](CBaseWnd& w) {
      if (e->button() == Qt::LeftButton) w.OnLButtonDown(f, p.x(), p.y());
      else if (e->button() == Qt::RightButton) w.OnRButtonDown(f, p.x(), p.y());
    });
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const QPoint p = Client(e->globalPosition());
    const uint32_t f = KeyFlags(e->buttons(), e->modifiers());
    Deliver([&](CBaseWnd& w) {
      if (e->button() == Qt::LeftButton) w.OnLButtonUp(f, p.x(), p.y());
      else if (e->button() == Qt::RightButton) w.OnRButtonUp(f, p.x(), p.y());
    });
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    const QPoint p = Client(e->globalPosition());
    const uint32_t f = KeyFlags(e->buttons(), e->modifiers());
    Deliver([&](CBaseWnd& w) {
      // A right double-click arrives as another right button-down, so a quick second right click
      // is not lost.
      if (e->button() == Qt::LeftButton) w.OnLButtonDblClk(f, p.x(), p.y());
      else if (e->button() == Qt::RightButton) w.OnRButtonDown(f, p.x(), p.y());
    });
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint p = Client(e->globalPosition());
    Deliver([&](CBaseWnd& w) { w.OnMouseMove(KeyFlags(e->buttons(), e->modifiers()), p.x(), p.y()); });
  }
  void wheelEvent(QWheelEvent* e) override {
    const QPoint g = e->globalPosition().toPoint();
    Deliver([&](CBaseWnd& w) {
      // The wheel passes screen coordinates, not client ones, and the vertical angle delta as Qt
      // gives it.
      w.OnMouseWheel(e->angleDelta().y(), KeyFlags(e->buttons(), e->modifiers()), g.x(), g.y());
    });
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    Deliver([&](CBaseWnd& w) { w.OnContextMenu(e->globalPos().x(), e->globalPos().y()); });
  }
  void keyPressEvent(QKeyEvent* e) override {
    const uint32_t vk = VirtualKeyOf(e->key());
    const uint32_t f = ModifierFlagsOf(e->modifiers().toInt()) | (e->isAutoRepeat() ? kKeyRepeat : 0u);
    Deliver([&](CBaseWnd& w) {
      if (vk) w.OnKeyDown(vk, f);
      const QString text = e->text();
      // After OnKeyDown, which is skipped for unmapped keys, each character of the text from space
      // up, except DEL, goes to OnChar. owner_ is checked per character because an earlier handler
      // may have destroyed the window.
      for (QChar c : text)
        if (owner_ && c.unicode() >= 0x20 && c.unicode() != 0x7F) owner_->OnChar(char16_t(c.unicode()));
    });
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    // Auto-repeated releases are skipped: a held key gives repeated downs flagged kKeyRepeat and
    // one up.
    if (e->isAutoRepeat()) return;
    const uint32_t vk = VirtualKeyOf(e->key());
    const uint32_t f = ModifierFlagsOf(e->modifiers().toInt()) | kKeyUp;
    Deliver([&](CBaseWnd& w) {
      if (vk) w.OnKeyUp(vk, f);
    });
  }
  // Only local files and folders are taken: links to elsewhere are not the player's to fetch.
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (owner_ && e->mimeData() && !DroppedFilePaths(*e->mimeData()).empty()) e->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    // Ignoring the move shows the drop as refused while no local path is carried.
    if (owner_ && e->mimeData() && !DroppedFilePaths(*e->mimeData()).empty()) e->acceptProposedAction();
    else e->ignore();
  }
  void dropEvent(QDropEvent* e) override {
    const std::vector<std::u16string> paths =
        e->mimeData() ? DroppedFilePaths(*e->mimeData()) : std::vector<std::u16string>();
    if (paths.empty()) return;
    e->acceptProposedAction();
    const QPoint p = e->position().toPoint();
    Deliver([&](CBaseWnd& w) { w.OnDropFiles(paths, p.x(), p.y()); });
  }
  // Returning false keeps Tab from moving focus, so keyPressEvent receives it.
  bool focusNextPrevChild(bool) override { return false; }  // tab is the window's key
  void focusInEvent(QFocusEvent*) override {
    Deliver([](CBaseWnd& w) { w.OnSetFocus(); });
  }
  void focusOutEvent(QFocusEvent*) override {
    Deliver([](CBaseWnd& w) { w.OnKillFocus(); });
  }
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::ActivationChange) Deliver([&](CBaseWnd& w) { w.OnActivate(isActiveWindow()); });
    QWidget::changeEvent(e);
  }
  void closeEvent(QCloseEvent* e) override {
    // Ignoring the event keeps Qt from hiding the widget; only OnClose decides what happens.
    e->ignore();  // the window decides: the base destroys it
    Deliver([](CBaseWnd& w) { w.OnClose(); });
  }

 private:
  CBaseWnd* owner_;
  QtWindowSystem& system_;
};

// Declared here because the host registers its widget before the map's definition below.
std::map<const CBaseWnd*, QWidget*>& Widgets();

class QtHost final : public IWindowHost {
 public:
  QtHost(CBaseWnd& window, QtWindowSystem& system, const WindowCreateParams& params) {
    // Dialogs keep the system frame; other windows are frameless; a tool window adds Qt::Tool to
    // either.
    Qt::WindowFlags flags = params.dialog ? Qt::Dialog : (Qt::Window | Qt::FramelessWindowHint);
    if (params.toolWindow) flags |= Qt::Tool;
    widget_ = new KzWidget(&window, system, flags);
    widget_->setWindowTitle(ToQt(params.title));
    // Width and height are at least 1, so an empty rectangle gives a 1x1 widget.
    widget_->setGeometry(params.rect.left, params.rect.top, std::max(1, params.rect.Width()),
                         std::max(1, params.rect.Height()));
    Widgets()[&window] = widget_;
    window_ = &window;
  }
  // Order matters: unregister, detach so pending events reach no window, release the grab so the
  // pointer is not held, hide, then delete later since this may run inside the widget's handler.
  ~QtHost() override {
    Widgets().erase(window_);
    widget_->Detach();
    if (widget_->mouseGrabber() == widget_) widget_->releaseMouse();
    widget_->hide();
    widget_->deleteLater();  // we may be inside one of its event handlers
    delete outline_;
  }
  void Show(bool visible) override {
    widget_->setVisible(visible);
    if (visible) widget_->activateWindow();
  }
  bool IsVisible() const override { return widget_->isVisible(); }
  KzRect WindowRect() const override {
    const QRect g = widget_->geometry();
    return KzRect::FromSize(g.x(), g.y(), g.width(), g.height());
  }
  void Move(const KzRect& r, bool repaint) override {
    widget_->setGeometry(r.left, r.top, std::max(1, r.Width()), std::max(1, r.Height()));
    if (repaint) widget_->update();
  }
  void SetTitle(std::u16string_view title) override { widget_->setWindowTitle(ToQt(title)); }
  // A null rectangle repaints the whole widget.
  void Invalidate(const KzRect* r) override {
    if (r) widget_->update(QRect(r->left, r->top, r->Width(), r->Height()));
    else widget_->update();
  }
  void SetCapture() override { widget_->grabMouse(); }
  void ReleaseCapture() override {
    if (QWidget::mouseGrabber() == widget_) widget_->releaseMouse();
  }
  bool HasCapture() const override { return QWidget::mouseGrabber() == widget_; }
  void SetFocus() override {
    widget_->activateWindow();
    widget_->setFocus(Qt::OtherFocusReason);
  }
  bool HasFocus() const override { return widget_->hasFocus(); }
  void SetMask(const RegionData* region) override {
    if (!region) {
      widget_->clearMask();
      return;
    }
    // The mask is the union of the region's non-empty rectangles.
    QRegion mask;
    for (const KzRect& r : region->rects)
      if (!r.IsEmpty()) mask += QRect(r.left, r.top, r.Width(), r.Height());
    widget_->setMask(mask);
  }
  void SetCursor(const CCursor& cursor) override { widget_->setCursor(ToQCursor(cursor)); }
  void ShowSizingOutline(const KzRect* r) override {
    if (!r) {
      if (outline_) outline_->hide();
      return;
    }
    // Made on first use without a parent, so it is a top-level band placed in screen coordinates.
    if (!outline_) outline_ = new QRubberBand(QRubberBand::Rectangle);
    outline_->setGeometry(r->left, r->top, r->Width(), r->Height());
    outline_->show();
  }
  double DevicePixelRatio() const override { return widget_->devicePixelRatioF(); }
  std::unique_ptr<IKzGraphicsBase> CreateBackBuffer(int32_t w, int32_t h) override {
    // The buffer uses the widget's device-pixel ratio, so drawing in logical pixels stays sharp on
    // scaled screens.
    return QtMemGraphics::Create(w, h, DevicePixelRatio());
  }

 private:
  KzWidget* widget_;
  const CBaseWnd* window_ = nullptr;
  QRubberBand* outline_ = nullptr;
};

}  // namespace

// Keeps only local-file URLs with non-empty paths, in the order the drag carried them; other data
// gives an empty list.
std::vector<std::u16string> DroppedFilePaths(const QMimeData& data) {
  std::vector<std::u16string> paths;
  if (!data.hasUrls()) return paths;
  for (const QUrl& url : data.urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (!path.isEmpty()) paths.push_back(FromQt(path));
  }
  return paths;
}

namespace {

// The widget of each live window, for dialogs and menus that need their parent.
std::map<const CBaseWnd*, QWidget*>& Widgets() {
  // One map for the process, made on first use.
  static std::map<const CBaseWnd*, QWidget*> widgets;
  return widgets;
}

}  // namespace

// Null for an unknown or null window, so the dialogs and menus opened for it have no parent.
QWidget* WidgetOf(const CBaseWnd* w) {
  auto it = Widgets().find(w);
  return it == Widgets().end() ? nullptr : it->second;
}

namespace {

// Items with sub-items become submenus, built recursively; command id 0 with empty text becomes a
// separator; the rest are actions carrying their command id. Only checked items are made
// checkable.
void AddItems(QMenu& menu, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    if (!item.subItems.empty()) {
      AddItems(*menu.addMenu(ToQt(item.text)), item.subItems);
    } else if (item.commandId == 0 && item.text.empty()) {
      menu.addSeparator();
    } else {
      QAction* a = menu.addAction(ToQt(item.text));
      a->setData(item.commandId);
      a->setCheckable(item.checked);
      a->setChecked(item.checked);
      a->setEnabled(item.enabled);
    }
  }
}

// A filter named "Songs" with patterns "*.mid;*.kar" becomes "Songs (*.mid *.kar)"; filters are
// joined with ";;".
QString FilterText(const FileDialogParams& p) {
  QStringList filters;
  for (const auto& [name, patterns] : p.filters) filters << ToQt(name) + " (" + ToQt(patterns).replace(';', ' ') + ")";
  return filters.join(";;");
}

// The waiting dialog: a message and a Cancel button that is disabled; the user can't close it.
class WaitingDialog final : public QDialog {
 public:
  WaitingDialog(QWidget* parent, const QString& title, const QString& message) : QDialog(parent) {
    setWindowTitle(title);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(message, this));
    // Parented to the dialog, so the dialog deletes the label and button.
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setEnabled(false);
    layout->addWidget(cancel, 0, Qt::AlignRight);
  }
  // Finish calls accept directly, so only the work's completion closes the dialog.
  void reject() override {}  // Escape and the close button do nothing while the work runs
  void Finish() { QDialog::accept(); }
};

}  // namespace

QCursor ToQCursor(const CCursor& cursor) {
  // An image cursor comes from PNG bytes or from raw ARGB pixels, copied so the image owns them;
  // if decoding fails, the standard shape is used.
  if (const CursorImage* c = cursor.Image()) {
    QImage image;
    if (!c->png.empty()) {
      image = QImage::fromData(reinterpret_cast<const uchar*>(c->png.data()), int(c->png.size()), "PNG");
    } else {
      image = QImage(reinterpret_cast<const uchar*>(c->argb.data()), c->width, c->height, QImage::Format_ARGB32).copy();
    }
    if (!image.isNull()) return QCursor(QPixmap::fromImage(image), c->hotX, c->hotY);
  }
  switch (cursor.Standard()) {
    case StandardCursor::SizeNwse:
      return Qt::SizeFDiagCursor;
    case StandardCursor::SizeNesw:
      return Qt::SizeBDiagCursor;
    case StandardCursor::SizeWe:
      return Qt::SizeHorCursor;
    case StandardCursor::SizeNs:
      return Qt::SizeVerCursor;
    case StandardCursor::Hand:
      return Qt::PointingHandCursor;
    case StandardCursor::Wait:
      return Qt::WaitCursor;
    case StandardCursor::IBeam:
      return Qt::IBeamCursor;
    case StandardCursor::Arrow:
      break;
  }
  // Arrow and any unlisted shape give the arrow.
  return Qt::ArrowCursor;
}

uint32_t ModifierFlagsOf(int qtModifiers) {
  // Only Shift, Control and Alt are mapped.
  const Qt::KeyboardModifiers mods = Qt::KeyboardModifiers::fromInt(qtModifiers);
  uint32_t f = 0;
  if (mods & Qt::ShiftModifier) f |= kMkShift;
  if (mods & Qt::ControlModifier) f |= kMkControl;
  if (mods & Qt::AltModifier) f |= kMkAlt;
  return f;
}

uint32_t VirtualKeyOf(int key) {
  // Letters and digits pass unchanged, since Qt's codes for them are their upper-case ASCII codes:
  // Qt::Key_A is 0x41.
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return uint32_t(key);
  // F1 to F24 are consecutive: F5 gives kVkF1 + 4.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return kVkF1 + uint32_t(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace:
      return kVkBack;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab; it maps to Tab, with Shift left in the flags.
    case Qt::Key_Backtab:
      return kVkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kVkReturn;
    case Qt::Key_Shift:
      return kVkShift;
    case Qt::Key_Control:
      return kVkControl;
    case Qt::Key_Alt:
      return kVkMenu;
    case Qt::Key_Escape:
      return kVkEscape;
    case Qt::Key_Space:
      return kVkSpace;
    case Qt::Key_PageUp:
      return kVkPrior;
    case Qt::Key_PageDown:
      return kVkNext;
    case Qt::Key_End:
      return kVkEnd;
    case Qt::Key_Home:
      return kVkHome;
    case Qt::Key_Left:
      return kVkLeft;
    case Qt::Key_Up:
      return kVkUp;
    case Qt::Key_Right:
      return kVkRight;
    case Qt::Key_Down:
      return kVkDown;
    case Qt::Key_Insert:
      return kVkInsert;
    case Qt::Key_Delete:
      return kVkDelete;
    case Qt::Key_Plus:
      return kVkAdd;
    case Qt::Key_Minus:
      return kVkSubtract;
    default:
      // Unmapped keys give 0, for which no OnKeyDown is sent.
      return 0;
  }
}

QtWindowSystem::QtWindowSystem(MessageLoop& loop) : bridge_(loop) {}
QtWindowSystem::~QtWindowSystem() = default;

std::unique_ptr<IWindowHost> QtWindowSystem::CreateHost(CBaseWnd& window, const WindowCreateParams& params) {
  return std::make_unique<QtHost>(window, *this, params);
}

// The screen under the point, else the primary one, else an empty rectangle; the available
// geometry leaves out desktop panels.
KzRect QtWindowSystem::WorkArea(KzPoint near) const {
  QScreen* screen = QGuiApplication::screenAt(QPoint(near.x, near.y));
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QRect r = screen->availableGeometry();
  return KzRect::FromSize(r.x(), r.y(), r.width(), r.height());
}

KzPoint QtWindowSystem::CursorPos() const {
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

void QtWindowSystem::SetClipboardText(std::u16string_view text) { QGuiApplication::clipboard()->setText(ToQt(text)); }
std::u16string QtWindowSystem::ClipboardText() const { return FromQt(QGuiApplication::clipboard()->text()); }

uint32_t QtWindowSystem::TrackPopupMenu(CBaseWnd* owner, const std::vector<MenuItem>& items, KzPoint at) {
  QMenu menu(WidgetOf(owner));
  AddItems(menu, items);
  // Blocks in a nested loop; a dismissed menu gives 0, as does an item whose command id is 0.
  QAction* chosen = menu.exec(QPoint(at.x, at.y));
  return chosen ? chosen->data().toUInt() : 0;
}

int QtWindowSystem::MessageBox(CBaseWnd* owner, std::u16string_view text, std::u16string_view caption, uint32_t flags) {
  QMessageBox box(WidgetOf(owner));
  box.setWindowTitle(ToQt(caption));
  box.setText(ToQt(text));
  // The icon is in the second nibble of flags and the buttons in the first; unknown values give no
  // icon and an OK button alone.
  switch (flags & 0xF0) {
    case kMbIconError:
      box.setIcon(QMessageBox::Critical);
      break;
    case kMbIconQuestion:
      box.setIcon(QMessageBox::Question);
      break;
    case kMbIconWarning:
      box.setIcon(QMessageBox::Warning);
      break;
    case kMbIconInformation:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  switch (flags & 0xF) {
    case kMbOkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case kMbYesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case kMbYesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    default:
      box.setStandardButtons(QMessageBox::Ok);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok:
      return kIdOk;
    case QMessageBox::Yes:
      return kIdYes;
    case QMessageBox::No:
      return kIdNo;
    // Cancel, Escape and closing the box all give kIdCancel.
    default:
      return kIdCancel;
  }
}

int QtWindowSystem::RunWaitingDialog(CBaseWnd* owner, std::u16string_view title, std::u16string_view message,
                                     CWorkObjBase* work) {
  // Without work nothing is shown and 0 is returned.
  if (!work) return 0;
  WaitingDialog dialog(WidgetOf(owner), ToQt(title), ToQt(message));
  // The work's done message comes through the program's loop, which Qt's (nested) loop pumps.
  MessageLoop& loop = MessageLoop::Main();
  // A program window whose handler closes the dialog when the work reports it is done.
  const WindowHandle notify = loop.AddWindow([&dialog](const Message& m) {
    if (m.id == kWmWorkDone) dialog.Finish();
  });
  int result = 0;
  if (work->Start(notify)) {
    // Runs until Finish; Join then waits for the work's thread before its result is read. If Start
    // fails, the dialog never shows and the result stays 0.
    dialog.exec();
    work->Join();
    result = work->Result();
  }
  // Removed before returning, since the handler refers to the dialog on this stack.
  loop.RemoveWindow(notify);
  return result;
}

std::vector<std::u16string> QtWindowSystem::OpenFiles(CBaseWnd* owner, const FileDialogParams& p) {
  std::vector<std::u16string> out;
  // A cancelled dialog leaves the list empty.
  if (p.multiple) {
    for (const QString& f :
         QFileDialog::getOpenFileNames(WidgetOf(owner), ToQt(p.title), ToQt(p.folder), FilterText(p)))
      out.push_back(FromQt(f));
  } else {
    const QString f = QFileDialog::getOpenFileName(WidgetOf(owner), ToQt(p.title), ToQt(p.folder), FilterText(p));
    if (!f.isEmpty()) out.push_back(FromQt(f));
  }
  return out;
}

std::u16string QtWindowSystem::SaveFile(CBaseWnd* owner, const FileDialogParams& p) {
  QString start = ToQt(p.folder);
  // Folder and file name are joined with "/"; without a folder, the file name alone is the start.
  if (!p.fileName.empty()) start = start.isEmpty() ? ToQt(p.fileName) : start + "/" + ToQt(p.fileName);
  // A cancelled dialog gives an empty string.
  return FromQt(QFileDialog::getSaveFileName(WidgetOf(owner), ToQt(p.title), start, FilterText(p)));
}

std::u16string QtWindowSystem::ChooseFolder(CBaseWnd* owner, const FileDialogParams& p) {
  return FromQt(QFileDialog::getExistingDirectory(WidgetOf(owner), ToQt(p.title), ToQt(p.folder)));
}

}  // namespace cz
