// The capture bar on a private 1920 × 1080 X server without a compositing manager:
//   - from the model's presentation to the overlay and the bar mapped and painted, after a first
//     presentation of the process (the allowance is the controller's presentation budget);
//   - the still of the display that the overlay paints beneath its scene, against reading the same
//     pixels with a plain xcb_get_image.
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QRect>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <memory>

#include "CaptureBarFixture.h"
#include "ProductUI/Widgets/CaptureBar/CaptureOverlayController.h"
#include "ProductUI/Widgets/CaptureBar/CapturePanels.h"
#include "ProductUI/Widgets/CaptureBar/CaptureWindowing.h"
#include "QuorvelCore/Product/NumberLocale.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"

namespace quorvel {
namespace {

constexpr int benchScreenWidth = 1920;
constexpr int benchScreenHeight = 1080;

testing::PrivateXServer& server() {
  static testing::PrivateXServer made(benchScreenWidth, benchScreenHeight);
  return made;
}

QApplication& application() {
  static int argc = 1;
  static char name[] = "CaptureBarBenchmark";
  static char* argv[] = {name, nullptr};
  static QApplication* made = [] {
    setenv("DISPLAY", server().display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    auto* application = new QApplication(argc, argv);
    NumberLocale::useC();
    return application;
  }();
  return *made;
}

// A desktop of a few windows for the still to show.
testing::TestClient& desktop() {
  static testing::TestClient* made = [] {
    auto* client = new testing::TestClient(server().display());
    client->create({.rect = {0, 0, benchScreenWidth, benchScreenHeight}, .colour = 0x3A6EA5});
    client->create({.rect = {200, 150, 900, 600}, .colour = 0xECECEC});
    client->create({.rect = {1000, 300, 700, 500}, .colour = 0x2B2B2B});
    return client;
  }();
  return *made;
}

bool waitForServer(const std::function<bool()>& condition) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!condition()) {
    if (elapsed.elapsed() > 5000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// The capture bar model over the doubles that its tests use, on one display the size of the server's.
class PresentedBar final : public testing::CaptureBarTest {
 public:
  PresentedBar() {
    displays = std::make_shared<FixedDisplayLister>(
        DisplayLayout{{DisplayDescription(testing::primary, {0, 0, benchScreenWidth, benchScreenHeight}, 1, 0)}});
    model = makeModel();
    controller = std::make_unique<CaptureOverlayController>(model, main, "Quorvel", CaptureWindowing::live());
    controller->prepare(displays->layout);
  }
  ~PresentedBar() override {
    TearDown();
    controller.reset();
  }

  // True once the server shows both windows and has every drawing request of ours.
  bool present() {
    presentAndList(testing::shotArea);
    const bool shown = waitForServer([&] {
      return controller->barPanel()->windowHandle()->isExposed() &&
             controller->overlayPanel(testing::primary)->windowHandle()->isExposed();
    });
    QCoreApplication::processEvents();
    desktop().sync();
    return shown;
  }

  bool dismiss() {
    model->cancel();
    settle();
    return waitForServer([&] { return !controller->overlayPanel(testing::primary)->windowHandle()->isExposed(); });
  }

  void TestBody() override {}

 private:
  std::unique_ptr<CaptureOverlayController> controller;
};

void presentation(benchmark::State& state) {
  application();
  desktop();
  PresentedBar bar;
  // The process's first presentation also sets up Qt's side of the display (fonts, backing stores).
  if (!bar.present() || !bar.dismiss()) state.SkipWithError("the bar never came in");
  for (auto _ : state) {
    if (!bar.present()) state.SkipWithError("the bar never came in");
    state.PauseTiming();
    if (!bar.dismiss()) state.SkipWithError("the bar never went out");
    state.ResumeTiming();
  }
}
BENCHMARK(presentation)->Name("capture bar presentation")->Unit(benchmark::kMillisecond)->UseRealTime();

void displayStill(benchmark::State& state) {
  application();
  desktop();
  const CaptureWindowing windowing = CaptureWindowing::live();
  // The first grab sets up Qt's side of the screen once for the run.
  windowing.displayStill(QRect(0, 0, benchScreenWidth, benchScreenHeight));
  for (auto _ : state) {
    const QPixmap still = windowing.displayStill(QRect(0, 0, benchScreenWidth, benchScreenHeight));
    if (still.isNull()) state.SkipWithError("no still");
    benchmark::DoNotOptimize(still);
  }
}
BENCHMARK(displayStill)->Name("display still")->Unit(benchmark::kMillisecond)->UseRealTime();

void plainImage(benchmark::State& state) {
  testing::TestClient& client = desktop();
  for (auto _ : state) {
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(client.xcb(),
                            xcb_get_image(client.xcb(), XCB_IMAGE_FORMAT_Z_PIXMAP, client.root(), 0, 0,
                                          benchScreenWidth, benchScreenHeight, ~0U),
                            nullptr),
        &std::free);
    if (image == nullptr) state.SkipWithError("no image");
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(plainImage)->Name("display still/reference")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorvel
