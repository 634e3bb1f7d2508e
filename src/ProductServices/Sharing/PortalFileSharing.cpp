/*
 * Hands a file to the desktop portal from a pool thread, so that the bus round trip does not hold
 * up the interface. share reads the window's state and id on the calling thread; the queued task
 * then opens the file, makes the call and, on failure, logs the code and queues the callback on
 * `main`. Success means only that the portal accepted the call: what the person picks afterwards
 * is not followed.
 */
#include "ProductServices/Sharing/PortalFileSharing.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>

#include <QGuiApplication>
#include <QWidget>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include "ProductServices/ProductServicesModule.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Desktop/SdBus.h"
#include "QuorvelCore/Files/FileDescriptor.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel::PortalFileSharing {
namespace {

// The portal answers at once with a request; the chooser itself runs on.
constexpr std::uint64_t portalCallTimeoutMicroseconds = 10'000'000;

// "x11:<hex id>" on X11, which the portal uses to place its chooser over our window; empty elsewhere.
std::string portalParentWindow(const QWidget& window) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return {};
  return "x11:" + QString::number(window.winId(), 16).toStdString();
}

// 0, or the negative errno of what failed.
int portalOpenFile(const std::string& parentWindow, const std::filesystem::path& file) {
  const auto opened = FileDescriptor::openAt(AT_FDCWD, file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (!opened) return -opened.error();
  sd_bus* rawBus = nullptr;
  const int connected = sd_bus_open_user(&rawBus);
  const SdBus bus(rawBus);
  if (connected < 0) return connected;
  sd_bus_set_method_call_timeout(bus.get(), portalCallTimeoutMicroseconds);
  SdBusError error;
  sd_bus_message* rawReply = nullptr;
  // The arguments follow "sha{sv}": the parent window, the descriptor, then a dictionary of 1
  // entry, where "ask" holds a boolean variant set to true, so that the person is asked instead of
  // the default application opening the file.
  const int called = sd_bus_call_method(bus.get(), "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                        "org.freedesktop.portal.OpenURI", "OpenFile", error.get(), &rawReply, "sha{sv}",
                                        parentWindow.c_str(), opened->get(), 1, "ask", "b", 1);
  const SdBusMessage reply(rawReply);
  return called < 0 ? called : 0;
}

}  // namespace

void share(Executor& main, const Anchor& anchor, const std::filesystem::path& file, std::function<void()> failed) {
  QWidget* view = anchor ? anchor() : nullptr;
  // Ends quietly: `failed` is not run when there is no view or its window is hidden.
  if (view == nullptr || !view->window()->isVisible()) return;
  globalExecutor(Priority::userInitiated)
      .enqueue([parent = portalParentWindow(*view->window()), file, &main, failed = std::move(failed)]() mutable {
        const int result = portalOpenFile(parent, file);
        if (result == 0) return;
        QuorvelCore::logger(ProductServicesModule::logCategory)
            ->error("a file cannot be offered to other applications: code {}", -result);
        if (failed) main.enqueue(std::move(failed));
      });
}

}  // namespace quorvel::PortalFileSharing
