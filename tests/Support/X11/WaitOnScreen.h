#pragma once
// Waiting, in the X11 tests, for what the X server and Qt's event loop bring about in their own time.
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cstdlib>
#include <functional>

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

}  // namespace quorvel::testing
