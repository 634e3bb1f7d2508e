/*
 * Each round of the loop hands on the events at hand, runs the idle work, and sleeps until the
 * socket, the eventfd or the idle work's deadline calls. The loop ends on a stop request, a broken
 * connection or a failed poll.
 */
#include "ProductServices/X11/X11EventThread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "ProductServices/X11/X11Connection.h"
#include "ProductServices/X11/Xcb.h"

namespace quorvel {

// The thread starts in the last initializer, so thread_ must stay the last member declared.
X11EventThread::X11EventThread(std::shared_ptr<X11Connection> connection, Handler handler, Idle idle)
    : connection_(std::move(connection)),
      handler_(std::move(handler)),
      idle_(std::move(idle)),
      wakeUp_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      thread_([this] { run(); }) {}

X11EventThread::~X11EventThread() {
  // Set before waking, or the thread could use up the wake-up and sleep again.
  stopping_ = true;
  wake();
  thread_.join();
}

void X11EventThread::wake() {
  const std::uint64_t one = 1;
  // A full counter already wakes the thread.
  [[maybe_unused]] const ssize_t written = write(wakeUp_.get(), &one, sizeof one);
}

void X11EventThread::run() {
  xcb_connection_t* xcb = connection_->xcb();
  std::array<pollfd, 2> watched{{{xcb_get_file_descriptor(xcb), POLLIN, 0}, {wakeUp_.get(), POLLIN, 0}}};
  const auto hand = [this](xcb_generic_event_t* event) { handler_(Xcb::eventBytes(event)); };
  while (!stopping_) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(xcb)) hand(event);
    if (xcb_connection_has_error(xcb) != 0) return;
    const auto next = idle_ ? idle_() : std::nullopt;
    // The idle work may have waited for replies, which takes the events that came meanwhile into xcb's
    // queue, where poll(2) cannot see them.
    if (xcb_generic_event_t* event = xcb_poll_for_queued_event(xcb)) {
      hand(event);
      continue;
    }
    int timeout = -1;
    if (next) {
      // Rounded up, as 0.4 ms cut to 0 would spin until the deadline; a past deadline gives 0.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - std::chrono::steady_clock::now());
      timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    if (poll(watched.data(), watched.size(), timeout) < 0 && errno != EINTR) return;
    if ((watched[1].revents & POLLIN) != 0) {
      // Reading resets the counter, without which poll would return at once from then on.
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t read = ::read(wakeUp_.get(), &count, sizeof count);
    }
  }
}

}  // namespace quorvel
