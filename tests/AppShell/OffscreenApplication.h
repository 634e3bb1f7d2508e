#pragma once
// The one Qt application of the shell's tests that need widgets, on the offscreen platform, made by
// the first test that asks for it and kept for the process.
#include <QApplication>

#include <cstdlib>

#include "QuorvelCore/Product/NumberLocale.h"

namespace quorvel::testing {

inline QApplication& offscreenApplication() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "AppShellTests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  NumberLocale::useC();
  return *application;
}

}  // namespace quorvel::testing
