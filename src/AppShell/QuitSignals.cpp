/*
 * Turns blocked signals into calls of `quit`: block() holds them pending, the constructor opens a
 * signalfd for the same set, and a socket notifier reads it from the event loop. block() must come
 * first, or a signal takes its default action.
 */
#include "AppShell/QuitSignals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <utility>

namespace quorvel {

namespace {

sigset_t quitSignalSet() {
  sigset_t quitSet;
  sigemptyset(&quitSet);
  sigaddset(&quitSet, SIGTERM);
  sigaddset(&quitSet, SIGINT);
  sigaddset(&quitSet, SIGHUP);
  return quitSet;
}

}  // namespace

void QuitSignals::block() {
  const sigset_t quitSet = quitSignalSet();
  pthread_sigmask(SIG_BLOCK, &quitSet, nullptr);
}

QuitSignals::QuitSignals(std::function<void(int signal)> quit) {
  const sigset_t quitSet = quitSignalSet();
  descriptor_ = ::signalfd(-1, &quitSet, SFD_NONBLOCK | SFD_CLOEXEC);
  if (descriptor_ < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, quit = std::move(quit)] {
    signalfd_siginfo info{};
    // The descriptor does not block, so the loop empties it and ends when a read fails.
    while (::read(descriptor_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      quit(static_cast<int>(info.ssi_signo));
    }
  });
}

QuitSignals::~QuitSignals() {
  // The notifier goes first, so it never watches a closed descriptor.
  notifier_.reset();
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace quorvel
