#pragma once
// Texts are laid out with Qt's fonts, which need one GUI application per process.
#include <QGuiApplication>

#include "QuorvelCore/Product/NumberLocale.h"

namespace quorvel {

inline void ensureMarkupGuiApplication() {
  static int argumentCount = 1;
  static char name[] = "MarkupTests";
  static char* arguments[] = {name, nullptr};
  static QGuiApplication application(argumentCount, arguments);
  NumberLocale::useC();
}

}  // namespace quorvel
