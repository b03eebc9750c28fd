// The entry of cadenzo-render.so: the Qt drawing for programs that do not link Qt.
#include "window/qt/qt_picture.h"

extern "C" __attribute__((visibility("default"))) cz::IPictureModule* cadenzo_picture_module(int32_t version) {
  if (version != cz::kPictureModuleVersion) return nullptr;
  static cz::QtPictureModule module;
  return &module;
}
