/*
 * Puts the series model on screen and ties it to the rest of the application: the interface can
 * open the library window, and the capture bar gets the series as its launcher. launch() does all
 * of this in one pass, ending with the recovery task.
 */
#include "AppShell/Windows/SeriesPresentation.h"

#include "AppShell/Services/ShellServices.h"
#include "AppShell/Windows/CaptureWindows.h"
#include "AppShell/Windows/LibraryWindow.h"
#include "CaptureBar/Bar/CaptureBarModel.h"
#include "ProductServices/Composition/ProductJoins.h"
#include "ProductUI/Presentation/RecordingMenuBarMark.h"
#include "ProductUI/Presentation/SeriesInterface.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

SeriesPresentation::SeriesPresentation(ShellServices& services, CaptureWindows& capture, LibraryWindow& library)
    : services_(services), capture_(capture), library_(library) {}

SeriesPresentation::~SeriesPresentation() = default;

void SeriesPresentation::launch() {
  ProductJoins& joins = services_.getProductJoins();
  // Without a series model interface_ stays null and the bar's launcher is left as it was.
  if (!joins.series()) return;
  interface_ = std::make_unique<SeriesInterface>(
      services_.main(), joins.series(), services_.start().identity.name, RecordingMenuBarMark::image(),
      [this] { library_.show(); }, SeriesInterface::Surfaces::live());
  interface_->start();
  capture_.getParts().bar->seriesLauncher = joins.series();
  // Started once the interface follows, so that a recovery count is shown.
  spawn(services_.main(), joins.recoverSeriesAtLaunch());
}

// Does nothing when launch() made no interface.
void SeriesPresentation::close() { interface_.reset(); }

}  // namespace quorvel
