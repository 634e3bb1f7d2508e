#pragma once
// A window of another program that shows something new every frame, as a playing video, a spinner or
// scrolling output does: what a compositing manager draws of it must not pass for its drawing of a place
// our panels left. It draws on a connection and a thread of its own until it is destroyed; the connection
// is made on the caller's thread, as the X libraries' making of a connection is not safe beside another.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "Understanding/Pictures/PixelRect.h"

namespace quorvel::testing {

class TestClient;

class AnimatedWindow {
 public:
  // `processID`: the program it belongs to; `frame`: how long each picture shows.
  AnimatedWindow(const std::string& display, const PixelRect& rect, std::uint32_t processID,
                 std::chrono::milliseconds frame = std::chrono::milliseconds(33));
  ~AnimatedWindow();
  AnimatedWindow(const AnimatedWindow&) = delete;
  AnimatedWindow& operator=(const AnimatedWindow&) = delete;

  const PixelRect& rect() const { return rect_; }
  // Once it has shown a few pictures.
  void awaitDrawing() const;

 private:
  PixelRect rect_;
  std::unique_ptr<TestClient> client_;
  std::atomic<bool> drawing_ = true;
  std::atomic<std::uint64_t> frames_ = 0;
  std::thread painter_;
};

}  // namespace quorvel::testing
