// The program's UTF-16 text and Qt's, and colours.
#pragma once
#include <QColor>
#include <QString>
#include <string>
#include <string_view>

#include "window/geometry.h"

namespace cz {

inline QString ToQt(std::u16string_view s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), qsizetype(s.size()));
}
inline std::u16string FromQt(const QString& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size()));
}
inline QColor ToQt(KzColor c) { return QColor(KzRed(c), KzGreen(c), KzBlue(c)); }

}  // namespace cz
