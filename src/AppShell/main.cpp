// The application's entry. The order matters: a request for the usage answered before anything starts,
// the thread limit of the reading engine before anything loads it, the allocator's large blocks settled
// and the quit signals blocked before any thread exists, the libraries' messages routed into the log
// before any of them speaks, the display checked before Qt would abort on its absence, numbers back in
// the C locale the moment Qt has adopted the person's, one instance per person, then the services, the
// look, and on the first turn of the main loop the launch. The end is as deliberate: the quit sequence's
// bounded waits may leave threads running, so the process ends with quick_exit once the windows are
// closed, the clipboard is handed over and the log is flushed, without joining them.
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "AppShell/Services/AppShellModule.h"
#include "AppShell/Services/ThirdPartyMessages.h"
#include "AppShell/EventLoopEnd.h"
#include "AppShell/QuitSignals.h"
#include "AppShell/Shell.h"
#include "AppShell/SingleInstance.h"
#include "ProductServices/Session/LiveLaunchEvent.h"
#include "ProductServices/Settings/LiveLibraryPreferences.h"
#include "ProductServices/X11/X11Connection.h"
#include "ProductUI/Models/Look/PaletteIdentityMark.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/FocusedControlDisableGuard.h"
#include "ProductUI/Widgets/Look/LiveAppearanceSource.h"
#include "QuorvelCore/Concurrency/MainExecutor.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/Product/NumberLocale.h"
#include "QuorvelCore/Product/ProcessMemory.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace {

// libgomp reads its thread limit when it loads, before main; without one Tesseract spreads every
// reading over all cores. The first start sets it and runs itself again, once.
void limitReadingThreads(char** argv) {
  if (std::getenv("OMP_THREAD_LIMIT") != nullptr) return;
  ::setenv("OMP_THREAD_LIMIT", "1", 1);
  ::execv("/proc/self/exe", argv);
}

// The login entry's switch is the one argument read past the usage; anything else is ignored.
quorvel::LaunchReason launchReason(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  for (const std::string& argument : arguments) {
    if (argument != quorvel::LiveLaunchEvent::loginSwitch) {
      quorvel::QuorvelCore::logger(quorvel::AppShellModule::logCategory)
          ->warn("an unknown argument was ignored: {}", argument);
    }
  }
  const quorvel::LaunchReason reason = quorvel::LiveLaunchEvent::reason(arguments);
  if (reason == quorvel::LaunchReason::login) {
    quorvel::QuorvelCore::logger(quorvel::AppShellModule::logCategory)->info("started by the login entry");
  }
  return reason;
}

}  // namespace

int main(int argc, char** argv) {
  if (quorvel::LiveLaunchEvent::asksForUsage(std::vector<std::string>(argv + 1, argv + argc))) {
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : std::string();
    std::fputs(quorvel::LiveLaunchEvent::usage(program, quorvel::ProductIdentity::current().name).c_str(), stdout);
    return 0;
  }
  limitReadingThreads(argv);
  quorvel::ProcessMemory::returnLargeBlocks();
  quorvel::QuitSignals::block();
  quorvel::ThirdPartyMessages::routeIntoLog();
  const auto launchedAt = std::chrono::system_clock::now();
  const quorvel::ProductIdentity& identity = quorvel::ProductIdentity::current();

  auto connection = quorvel::X11Connection::open();
  if (!connection) {
    std::fprintf(stderr, "%s needs an X11 display: none could be opened (DISPLAY is %s).\n", identity.name.c_str(),
                 std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "not set");
    return 1;
  }
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  auto application = std::make_unique<QApplication>(argc, argv);
  quorvel::NumberLocale::useC();
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setApplicationName(QString::fromStdString(identity.name));
  QApplication::setDesktopFileName(QString::fromStdString(identity.bundleID));
  QApplication::setWindowIcon(
      QIcon(QStringLiteral(":/AppShell/") + QString::fromStdString(identity.bundleID) + QStringLiteral(".svg")));
  const quorvel::LaunchReason reason = launchReason(argc, argv);
  const auto logger = quorvel::QuorvelCore::logger(quorvel::AppShellModule::logCategory);

  quorvel::Shell* shell = nullptr;
  const quorvel::SingleInstance::Claim claim =
      quorvel::SingleInstance::claim(identity.bundleID, reason, [&shell](const std::string&) {
        if (shell != nullptr) shell->showLibraryWindow();
      });
  if (std::holds_alternative<quorvel::SingleInstance::Second>(claim)) {
    if (quorvel::showsWindows(reason)) {
      logger->info("another instance runs: when on the session bus, it was asked to show itself");
    } else {
      logger->info("another instance runs: a login launch leaves it as it is");
    }
    return 0;
  }
  if (const auto* refused = std::get_if<quorvel::SingleInstance::Refused>(&claim)) {
    std::fprintf(stderr, "%s cannot start: %s.\n", identity.name.c_str(), refused->reason.c_str());
    return 1;
  }

  // Made once this instance is the one that runs, so that a second launch ends owning nothing. Kept
  // until the process ends: pool threads the quit gave up on may still enqueue.
  auto* main = new quorvel::MainExecutor();
  auto storage =
      std::make_shared<quorvel::LiveLibraryPreferences>(quorvel::LiveLibraryPreferences::standardFile(identity));
  // Never deleted, like the executor: the services own threads the quit may have given up on.
  shell = new quorvel::Shell({
      .identity = identity,
      .connection = *connection,
      .pixelScale = QGuiApplication::primaryScreen()->devicePixelRatio(),
      .storage = storage,
      .main = main,
      .pool = &quorvel::globalExecutor(quorvel::Priority::utility),
      .launchedAt = launchedAt,
      .endLoop = &quorvel::endEventLoop,
      .reason = reason,
  });
  shell->getLiveServices();

  quorvel::FocusedControlDisableGuard::install();
  quorvel::Palette::adoptIdentityMark(quorvel::ProductIdentity::infoDictionary());
  quorvel::LiveAppearanceSource appearance(QDBusConnection::sessionBus());
  quorvel::Palette::follow(appearance);

  quorvel::QuitSignals quitSignals([shell, &logger](int signal) {
    logger->info("quit signal {} received", signal);
    shell->requestQuit(quorvel::QuitSource::signal);
  });
  QObject::connect(application.get(), &QCoreApplication::aboutToQuit, [shell] { shell->applicationWillTerminate(); });
  QTimer::singleShot(0, [shell] { shell->launch(); });

  application->exec();

  shell->closeWindows();
  main->close();
  application.reset();
  spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& each) { each->flush(); });
  std::fflush(nullptr);
  std::quick_exit(0);
}
