#pragma once
// Waiting, in the X11 tests, for what the X server and Qt's event loop bring about in their own time.
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cstdlib>
#include <functional>
#include <memory>

#include "ProductUI/Widgets/Panels/QtX11.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "Support/Patience.h"

namespace quorvel::testing {

// Runs the Qt event loop until the condition holds, however long a loaded machine takes; false only when
// it never did within the patience, which the caller reports as a hang.
inline bool waitOnScreen(const std::function<bool()>& condition) {
  const QDeadlineTimer giveUp(patienceMs);
  while (!condition()) {
    if (giveUp.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

// Cancels a task of the test that resumes on Qt's main thread and runs the event loop until it has
// ended, so that it is not left waiting on an executor that nobody runs again; false only when it never
// ended within the patience. A blocking wait would hold the very thread the task needs.
template <class T>
bool cancelledOnScreen(const TaskHandle<T>& task) {
  task.cancel();
  return waitOnScreen([&] { return task.isFinished(); });
}

// Lets Qt handle what has arrived, then waits until the X server has handled every request the
// application made on Qt's connection up to now (Qt's own and ours): every other client then sees what
// they asked for. Before checking that something did not happen, this is the point by which it would
// have.
inline void serverCaughtUp() {
  QCoreApplication::processEvents();
  xcb_connection_t* xcb = QtX11::connection();
  std::free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
}

// Waits until the window manager has handled every message the application sent it on Qt's connection up
// to now: it is asked for the frame of a window it does not manage, and answers in turn with a property on
// that window. Before checking that a request to the manager changed nothing, this is the point by which
// it would have. False only when the manager never answered within the patience.
[[nodiscard]] inline bool managerCaughtUp() {
  QCoreApplication::processEvents();
  xcb_connection_t* xcb = QtX11::connection();
  const xcb_window_t probe = xcb_generate_id(xcb);
  xcb_create_window(xcb, XCB_COPY_FROM_PARENT, probe, QtX11::root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = probe;
  request.type = QtX11::atom("_NET_REQUEST_FRAME_EXTENTS");
  xcb_send_event(xcb, 0, QtX11::root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&request));
  const xcb_atom_t extents = QtX11::atom("_NET_FRAME_EXTENTS");
  const bool answered = waitOnScreen([&] {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(xcb, xcb_get_property(xcb, 0, probe, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr),
        &std::free);
    return reply != nullptr && reply->type == XCB_ATOM_CARDINAL;
  });
  xcb_destroy_window(xcb, probe);
  xcb_flush(xcb);
  return answered;
}

}  // namespace quorvel::testing
