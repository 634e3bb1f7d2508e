#pragma once
// Waiting, in the X11 tests, for what the X server and Qt's event loop bring about in their own time.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace quorvel::testing {

// Runs the Qt event loop until the condition holds; false when it never did within a few seconds.
inline bool waitOnScreen(const std::function<bool()>& condition) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!condition()) {
    if (elapsed.elapsed() > 5000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

}  // namespace quorvel::testing
