/*
 * Repaints one window in a changing colour from a second thread and counts the pictures;
 * awaitDrawing() waits on that count, and a shared flag ends the loop.
 */
#include "Support/X11/AnimatedWindow.h"

#include <gtest/gtest.h>

#include "Support/Eventually.h"
#include "Support/X11/TestClient.h"

namespace quorvel::testing {

AnimatedWindow::AnimatedWindow(const std::string& display, const PixelRect& rect, std::uint32_t processID,
                               std::chrono::milliseconds frame)
    : rect_(rect), client_(std::make_unique<TestClient>(display)) {
  const xcb_window_t window = client_->create({.rect = rect_, .colour = 0x000080, .processID = processID});
  painter_ = std::thread([this, window, frame] {
    TestClient& client = *client_;
    for (std::uint32_t turn = 0; drawing_; ++turn) {
      // Red climbs by 2 and green by 4 a turn, up to 0x7EFC80 at turn 63, so neither carries into
      // the next channel.
      const std::uint32_t colour = 0x000080 + (turn % 64) * 0x020400;
      xcb_change_window_attributes(client.xcb(), window, XCB_CW_BACK_PIXEL, &colour);
      xcb_clear_area(client.xcb(), 0, window, 0, 0, 0, 0);
      client.sync();
      ++frames_;
      std::this_thread::sleep_for(frame);
    }
  });
}

AnimatedWindow::~AnimatedWindow() {
  // Must come before the join, which would otherwise wait for ever.
  drawing_ = false;
  painter_.join();
}

void AnimatedWindow::awaitDrawing() const {
  ASSERT_TRUE(eventually([&] { return frames_ >= 3; })) << "the animated window never drew";
}

}  // namespace quorvel::testing
