// The Qt application every widget test runs in, made before the first test and ended after the last.
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

#include "QuorvelCore/Product/NumberLocale.h"

namespace {

class WidgetTestApplication final : public ::testing::Environment {
 public:
  void SetUp() override {
    application_ = std::make_unique<QApplication>(argc_, argv_);
    quorvel::NumberLocale::useC();
  }
  void TearDown() override { application_.reset(); }

 private:
  int argc_ = 1;
  char name_[24] = "ProductUIWidgetsTests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new WidgetTestApplication);

}  // namespace
