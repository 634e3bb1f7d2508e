#pragma once
// The capture bar's model with its bar and overlays shown on the test display as the application shows
// them, over the displays and windows the test sets: fixed ones, or the display's own as the application
// lists them, at the scale the process runs at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "CaptureBarFixture.h"
#include "ProductServices/X11/LiveDisplayLister.h"
#include "ProductServices/X11/LiveWindowLister.h"
#include "ProductServices/X11/X11Connection.h"
#include "ProductUI/Widgets/CaptureBar/CaptureOverlayController.h"
#include "ProductUI/Widgets/CaptureBar/CapturePanels.h"
#include "QuorvelCore/Desktop/PanelMarker.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"
#include "Support/X11/WaitOnScreen.h"

namespace quorvel::testing {

class CapturePanelsOnScreenTest : public CaptureBarTest {
 protected:
  // Lists the display's windows and displays as the application does, the displays as they are now.
  std::shared_ptr<LiveWindowLister> listLive() {
    auto connection = X11Connection::open(PrivateXServer::shared().display());
    EXPECT_TRUE(connection.has_value());
    if (!connection) return nullptr;
    auto liveDisplays = std::make_shared<LiveDisplayLister>(*connection, scale);
    auto windows =
        std::make_shared<LiveWindowLister>(*connection, liveDisplays, PanelMarker::atomName(ProductIdentity::current()),
                                           static_cast<std::int32_t>(getpid()));
    lister = windows;
    displays = std::make_shared<FixedDisplayLister>(liveDisplays->currentLayout());
    liveConnection = *connection;
    return windows;
  }

  // A model over the displays and windows set now, with the panels for its displays. Over live listings,
  // they keep other windows' pixels for the listings' connection while they are in use, as the
  // application's do.
  void preparePanels() {
    model = makeModel();
    CaptureWindowing windowing = CaptureWindowing::live();
    if (liveConnection) windowing.keepWindowPixels = [connection = liveConnection] { return connection->leaseWindowPixels(); };
    controller = std::make_unique<CaptureOverlayController>(model, main, "Quorvel", windowing);
    controller->prepare(displays->layout);
  }

  void TearDown() override {
    CaptureBarTest::TearDown();
    controller.reset();
    client.sync();
  }

  // Presents the bar and waits until the server shows it and every display's overlay, and has everything
  // asked of it so far.
  void presentOnScreen(CaptureEntry entry = shotArea) {
    presentAndList(entry);
    ASSERT_TRUE(controller->barIsShown());
    ASSERT_TRUE(waitOnScreen([&] {
      return controller->barPanel()->windowHandle()->isExposed() &&
             std::ranges::all_of(displays->layout.displays, [&](const DisplayDescription& display) {
               return controller->overlayPanel(display.id)->windowHandle()->isExposed();
             });
    })) << "the panels never showed";
    serverCaughtUp();
  }

  const double scale = QGuiApplication::primaryScreen()->devicePixelRatio();
  TestClient client{PrivateXServer::shared().display()};
  std::unique_ptr<CaptureOverlayController> controller;
  std::shared_ptr<X11Connection> liveConnection;
};

}  // namespace quorvel::testing
