/*
 * Makes each object at its first request and keeps it in its unique_ptr. The joins are built from
 * the live services, so asking for the joins makes the services too. Nothing here locks.
 */
#include "AppShell/Services/ShellServices.h"

#include <utility>

#include "ProductServices/Clipboard/LivePasteboard.h"
#include "ProductServices/Composition/LiveServices.h"
#include "ProductServices/Composition/ProductJoins.h"
#include "ProductServices/Keys/LiveHotKeyRegistrar.h"
#include "ProductUI/Widgets/Shortcuts/ActiveWindowKeys.h"

namespace quorvel {

ShellServices::ShellServices(ShellStart start) : start_(std::move(start)) {}

// Defaulted here, where both classes are complete, as the unique_ptr members need. The joins are
// destroyed before the services, in reverse order of declaration.
ShellServices::~ShellServices() = default;

LiveServices& ShellServices::getLiveServices() {
  if (!liveServices_) {
    liveServices_ = std::make_unique<LiveServices>(start_.identity, start_.connection, start_.pixelScale,
                                                   start_.storage, *start_.main);
    liveServices_->capture.hotKeys->offerPressesFirst(&activeWindowTakesKeys);
  }
  return *liveServices_;
}

ProductJoins& ShellServices::getProductJoins() {
  if (!productJoins_) {
    LiveServices& services = getLiveServices();
    // The main and pool executors are dereferenced unchecked, so ShellStart must have set both.
    productJoins_ = std::make_unique<ProductJoins>(
        *start_.main, *start_.pool, services.library, services.recording.recorder,
        [pasteboard = services.capture.pasteboard] { pasteboard->keepPromise(); },
        [services](std::shared_ptr<SeriesSink> sink) { return services.series().makeSeriesModel(std::move(sink)); },
        ProductJoins::Patience{});
  }
  return *productJoins_;
}

}  // namespace quorvel
