#pragma once
// A QApplication on Qt's offscreen platform, made anew for each test that needs one.
#include <stdlib.h>

#include <QApplication>

#include <memory>
#include <string>
#include <string_view>

#include "QuorvelCore/Product/NumberLocale.h"

namespace quorvel::testing {

inline std::unique_ptr<QApplication> offscreenApplication(std::string_view program) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt keeps the arguments for the application's whole life.
  static std::string name;
  static int argc = 1;
  static char* argv[] = {nullptr, nullptr};
  name = program;
  argv[0] = name.data();
  auto application = std::make_unique<QApplication>(argc, argv);
  NumberLocale::useC();
  return application;
}

}  // namespace quorvel::testing
