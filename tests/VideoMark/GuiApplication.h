#pragma once
// The mark draws its text with Qt, which needs one application object per process.
#include <QGuiApplication>

#include "QuorvelCore/Product/NumberLocale.h"

namespace quorvel {

inline void ensureGuiApplication() {
  static int argumentCount = 1;
  static char name[] = "VideoMarkTests";
  static char* arguments[] = {name, nullptr};
  static QGuiApplication application(argumentCount, arguments);
  NumberLocale::useC();
}

}  // namespace quorvel
