#include "window/qt/qt_picture.h"

#include <QBuffer>
#include <QGuiApplication>

#include "runtime/log.h"

namespace cz {

KzColor QtPicture::Pixel(int32_t x, int32_t y) const {
  const QImage& image = g_->Image();
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0;
  const QRgb p = image.pixel(x, y);
  return KzRgb(uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p)));
}

bool QtPicture::EncodePng(std::string& bytes) const {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  if (!g_->Image().save(&buffer, "PNG")) return false;
  bytes.assign(data.constData(), size_t(data.size()));
  return true;
}

namespace {

// Qt's chatter (no XDG_RUNTIME_DIR, font fallbacks) is not for the users of a command-line tool;
// its failures go to the log.
void LogQtFailures(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) CZ_LOG_FAILURE(u"Qt: %s", message.toStdU16String());
}

}  // namespace

QtPictureModule::QtPictureModule() {
  if (QCoreApplication::instance()) return;
  qInstallMessageHandler(LogQtFailures);
  // Kept for the process: Qt's fonts live as long as the application object.
  static int argc = 3;
  static char name[] = "cadenzo", option[] = "-platform", platform[] = "offscreen";
  static char* argv[] = {name, option, platform, nullptr};
  new QGuiApplication(argc, argv);
}

std::unique_ptr<IPicture> QtPictureModule::CreatePicture(int32_t w, int32_t h) {
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return nullptr;
  auto graphics = QtMemGraphics::Create(w, h, 1.0);
  if (!graphics) return nullptr;
  return std::make_unique<QtPicture>(std::move(graphics));
}

}  // namespace cz
