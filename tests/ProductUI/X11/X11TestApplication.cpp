// The Qt application the X11 interface tests run in, on this process's own X server, made before the
// first test and ended after the last. QUORVEL_TEST_DISPLAYS, widths in device pixels such as "642,638",
// splits the server's screen into displays of those widths side by side beforehand, the leftmost the
// primary one, as Qt reads the displays once as it starts.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "QuorvelCore/Product/NumberLocale.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"

namespace {

void splitTheScreen(const std::string& display, const std::string& widths) {
  quorvel::testing::TestClient client(display);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(client.xcb())).data;
  std::istringstream list(widths);
  std::int64_t left = 0;
  std::string width;
  for (int each = 0; std::getline(list, width, ','); ++each) {
    const std::string name = "SPLIT" + std::to_string(each);
    const quorvel::PixelRect pixels{left, 0, std::stoll(width), screen->height_in_pixels};
    ASSERT_TRUE(client.addMonitor(name, each == 0, pixels, each == 0)) << name;
    left += pixels.width;
  }
}

class X11TestApplication final : public ::testing::Environment {
 public:
  void SetUp() override {
    const std::string& display = quorvel::testing::PrivateXServer::shared().display();
    if (const char* widths = std::getenv("QUORVEL_TEST_DISPLAYS"); widths != nullptr) splitTheScreen(display, widths);
    setenv("DISPLAY", display.c_str(), 1);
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
