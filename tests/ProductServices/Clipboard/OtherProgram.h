#pragma once
// The clipboard as other programs see it, from a test that owns it through Qt on its private display:
// xclip reads it while this process's event loop answers.
#include <QByteArray>

#include <optional>
#include <string>

namespace quorvel::testing {

// The Qt application of the test process, on the xcb platform of the private display; made once.
void startClipboardApplication();

// What `xclip -selection clipboard -t <target> -o` prints; none when it fails.
std::optional<QByteArray> pastedByOtherProgram(const std::string& target);

// Runs Qt's event loop until `done` holds, for at most ten seconds; false when it never does.
template <class Done>
bool processEventsUntil(Done done);

}  // namespace quorvel::testing

#include <QCoreApplication>
#include <QElapsedTimer>

template <class Done>
bool quorvel::testing::processEventsUntil(Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}
