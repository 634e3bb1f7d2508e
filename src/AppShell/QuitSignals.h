#pragma once
// SIGTERM, SIGINT and SIGHUP as ordinary events of the main loop: blocked in every thread from the
// start of the process and read through a signalfd, so that a signal asks the application to quit
// through the same quit sequence as its Quit command, with no work in a signal handler.
#include <functional>
#include <memory>

class QSocketNotifier;

namespace quorvel {

class QuitSignals {
 public:
  // Before any thread exists, so that every thread inherits the mask.
  static void block();

  // `quit` runs on the main thread once per signal received. Needs the Qt application.
  explicit QuitSignals(std::function<void(int signal)> quit);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  int descriptor_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace quorvel
