// The Qt application the X11 interface tests run in, on this process's own X server, made before the
// first test and ended after the last.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <memory>

#include "QuorvelCore/Product/NumberLocale.h"
#include "Support/X11/PrivateXServer.h"

namespace {

class X11TestApplication final : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("DISPLAY", quorvel::testing::PrivateXServer::shared().display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    application_ = std::make_unique<QApplication>(argc_, argv_);
    quorvel::NumberLocale::useC();
  }
  void TearDown() override { application_.reset(); }

 private:
  int argc_ = 1;
  char name_[24] = "ProductUIX11Tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new X11TestApplication);

}  // namespace
