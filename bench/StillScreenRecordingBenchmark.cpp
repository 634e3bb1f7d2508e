// A full-HD display's screen stream at 30 ticks a second for 10 seconds (three times, the median
// counts) over a still screen with two of our translucent panels on it, the root's background a colour
// that no desktop program publishes: the CPU time this process spends, against the same screen with the
// background published as a picture (_XROOTPMAP_ID), which the composer reads without asking the server
// to paint anything. The X server's CPU time and the pictures delivered are counted beside it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "CpuSeconds.h"
#include "ProductServices/ScreenCapture/ScreenStream.h"
#include "ProductServices/X11/LiveDisplayLister.h"
#include "ProductServices/X11/LiveWindowLister.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Desktop/PanelMarker.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"

namespace quorvel {
namespace {

constexpr int stillWidth = 1920;
constexpr int stillHeight = 1080;
constexpr int stillSeconds = 10;

// Counts the pictures and lets them go.
class StillFrames final : public CaptureSampleHandling {
 public:
  SerialExecutor& sampleQueue() override { return queue_; }
  void captureDidOutputFrame(const CapturedFrame& frame) override {
    if (frame.picture) ++pictures;
  }
  void captureDidOutputAudio(const CapturedAudio&) override {}
  void captureDidStop(const CaptureStopReason&) override {}

  std::atomic<long> pictures = 0;

 private:
  SerialExecutor queue_{"bench.still.frames"};
};

struct StillScene {
  testing::PrivateXServer server{stillWidth, stillHeight};
  testing::TestClient client{server.display()};
  xcb_pixmap_t published = 0;

  StillScene() {
    xcb_connection_t* xcb = client.xcb();
    const std::uint32_t colour = 0x336699;
    xcb_change_window_attributes(xcb, client.root(), XCB_CW_BACK_PIXEL, &colour);
    xcb_clear_area(xcb, 0, client.root(), 0, 0, 0, 0);
    published = xcb_generate_id(xcb);
    xcb_create_pixmap(xcb, 24, published, client.root(), stillWidth, stillHeight);
    const xcb_gcontext_t pen = xcb_generate_id(xcb);
    xcb_create_gc(xcb, pen, published, XCB_GC_FOREGROUND, &colour);
    const xcb_rectangle_t whole{0, 0, stillWidth, stillHeight};
    xcb_poly_fill_rectangle(xcb, published, pen, 1, &whole);
    xcb_free_gc(xcb, pen);
    // The status item and a control panel, apart.
    for (const PixelRect rect : {PixelRect{1700, 0, 220, 40}, PixelRect{760, 900, 400, 120}}) {
      const xcb_window_t panel = client.create(
          {.rect = rect, .colour = 0xC0202020, .overrideRedirect = true, .argb = true, .processID = ::getpid()});
      client.setCardinals(panel, PanelMarker::atomName(ProductIdentity::current()), {1});
    }
    client.sync();
  }

  void publish(bool shown) {
    if (shown) {
      client.setProperty(client.root(), "_XROOTPMAP_ID", XCB_ATOM_PIXMAP, 32, &published, 1);
    } else {
      xcb_delete_property(client.xcb(), client.root(), client.atom("_XROOTPMAP_ID"));
    }
    client.sync();
  }
};

StillScene& stillScene() {
  static StillScene scene;
  return scene;
}

void stillScreen(benchmark::State& state, bool published) {
  StillScene& scene = stillScene();
  scene.publish(published);
  auto connection = X11Connection::open(scene.server.display());
  if (!connection) return state.SkipWithError("no X display");
  const std::string marker = PanelMarker::atomName(ProductIdentity::current());
  LiveWindowLister windows(*connection, std::make_shared<LiveDisplayLister>(*connection, 1), marker, ::getpid());
  if (!windows.listContent()) return state.SkipWithError("no listing");
  const auto filter = windows.displayFilter(windows.content()->displays.at(0));
  if (!filter) return state.SkipWithError("no display");
  ScreenStream::Settings settings;
  settings.width = stillWidth;
  settings.height = stillHeight;
  settings.showsCursor = true;
  settings.panelMarkerAtom = marker;

  const auto record = [&](int seconds) -> std::optional<std::shared_ptr<StillFrames>> {
    const auto frames = std::make_shared<StillFrames>();
    auto stream =
        ScreenStream::open(scene.server.display(), {ContentFilter::Display{*filter, {}}, {}}, settings, frames);
    if (!stream) return std::nullopt;
    (*stream)->start();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    (*stream)->stop();
    frames->sampleQueue().sync([] {});
    return frames;
  };
  // What a process pays once, on its first stream (its code paged in, the server's first answers), is
  // paid before the measure, so that neither measure pays it for the other.
  if (!record(1)) return state.SkipWithError("no stream");
  for (auto _ : state) {
    const double started = bench::processCpuSeconds();
    const double serverStarted = bench::serverCpuSeconds();
    const auto frames = record(stillSeconds);
    if (!frames) return state.SkipWithError("no stream");
    state.SetIterationTime(bench::processCpuSeconds() - started);
    state.counters["pictures"] = static_cast<double>((*frames)->pictures.load());
    state.counters["X server s"] = bench::serverCpuSeconds() - serverStarted;
  }
}

const bool registered = [] {
  for (const auto& [name, published] :
       {std::pair{"still screen with our panels", false}, std::pair{"still screen with our panels/reference", true}}) {
    benchmark::RegisterBenchmark(name, stillScreen, published)
        ->Iterations(1)
        ->Repetitions(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace quorvel
