#pragma once
// A thread that reads the events of a connection of one's own and hands each to a handler, until the
// reader ends. It sleeps in poll(2) on the connection and on an eventfd that wakes it: to stop, and
// after another thread waited for a reply on the connection, since xcb then reads waiting events off
// the socket into its queue where poll(2) cannot see them.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "QuorvelCore/Files/FileDescriptor.h"

namespace quorvel {

class X11Connection;

class X11EventThread {
 public:
  // The 32 bytes of one core or extension event. Called on the reading thread.
  using Handler = std::function<void(const std::array<std::uint8_t, 32>& event)>;
  // Called on the reading thread once the events at hand are handed on, and again when the time it named
  // last has come; nothing: not before the next event.
  using Idle = std::function<std::optional<std::chrono::steady_clock::time_point>()>;

  X11EventThread(std::shared_ptr<X11Connection> connection, Handler handler, Idle idle = {});
  // Stops and joins the thread; the handler is not called afterwards.
  ~X11EventThread();
  X11EventThread(const X11EventThread&) = delete;
  X11EventThread& operator=(const X11EventThread&) = delete;

  // Makes the thread look at xcb's queue again. Thread-safe.
  void wake();

 private:
  void run();

  std::shared_ptr<X11Connection> connection_;
  Handler handler_;
  Idle idle_;
  FileDescriptor wakeUp_;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

}  // namespace quorvel
