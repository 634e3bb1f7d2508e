/*
 * Sets up the one Qt application of the test process on the private X display and reads the
 * clipboard by running xclip as a child process. The read spins a local event loop until xclip
 * ends, fails or runs out of time, since this process may be the one that has to answer it.
 */
#include "Clipboard/OtherProgram.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>

#include <cstdlib>

#include "QuorvelCore/Product/NumberLocale.h"
#include "Support/Patience.h"
#include "Support/X11/PrivateXServer.h"

namespace quorvel::testing {

void startClipboardApplication() {
  // Static because QGuiApplication keeps a reference to argc and uses argv for as long as it
  // lives.
  static int argc = 1;
  static char name[] = "clipboard-test";
  static char* argv[] = {name, nullptr};
  if (qGuiApp != nullptr) return;
  const std::string& display = PrivateXServer::shared().display();
  setenv("DISPLAY", display.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  // Made after the X server, so ended before it.
  static QGuiApplication application(argc, argv);
  // Comes after the constructor, because on Unix that one adopts the environment's locale.
  NumberLocale::useC();
}

std::optional<QByteArray> pastedByOtherProgram(const std::string& target) {
  QProcess xclip;
  QEventLoop loop;
  // Connected before the start, so that an early end or error still stops the loop.
  QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&xclip, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  QTimer::singleShot(patienceMs, &loop, &QEventLoop::quit);
  xclip.start("xclip", {"-selection", "clipboard", "-t", QString::fromStdString(target), "-o"});
  loop.exec();
  // Has to be asked first: a process that never started is also not running and would pass the
  // next check.
  if (xclip.error() == QProcess::FailedToStart) {
    ADD_FAILURE() << "xclip did not start";
    return std::nullopt;
  }
  if (xclip.state() != QProcess::NotRunning) {
    ADD_FAILURE() << "xclip did not end pasting " << target << ": it hung";
    xclip.kill();
    xclip.waitForFinished(patienceMs);
    return std::nullopt;
  }
  // A refused target ends here with no value and without failing the test, so callers can expect
  // it.
  if (xclip.exitStatus() != QProcess::NormalExit || xclip.exitCode() != 0) return std::nullopt;
  return xclip.readAllStandardOutput();
}

}  // namespace quorvel::testing
