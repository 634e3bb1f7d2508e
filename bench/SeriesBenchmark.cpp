// Ticks of a series of a full-HD display on a private X server:
//   - a tick after the screen changed: the damage report, the grab and the frame's signature, against
//     copying the frame's bytes once;
//   - a tick of a still screen, which only asks the server for the damage.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "ProductServices/Series/LiveSeriesCapturer.h"
#include "QuorvelCore/Desktop/PanelMarker.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"

namespace quorvel {
namespace {

// Sets up one live capture on a private X server and times single ticks of it. The capture is
// built once, on first use, and shared by the changed-screen and still-screen measurements, so
// neither pays for starting it. After a tick that follows a drawing, the frame is taken from the
// event stream before the next drawing is made. The plain copy needs no server and gives the scale
// to read the changed tick against.
constexpr std::int64_t width = 1920;
constexpr std::int64_t height = 1080;

// Rows are packed without padding, so the stride is w * 4: a 200 × 100 image takes 80,000 bytes.
PixelImage filled(std::int64_t w, std::int64_t h, std::uint32_t colour) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w * h * 4));
  for (std::size_t at = 0; at < bytes.size(); at += 4) std::memcpy(bytes.data() + at, &colour, 4);
  return {w, h, w * 4, PixelBytes(std::move(bytes))};
}

struct Series {
  // Keep the server first: the client's initialiser reads its display. Destruction runs in
  // reverse, so the stream and the capturer go before the executor, the client and the server.
  testing::PrivateXServer server{static_cast<int>(width), static_cast<int>(height)};
  testing::TestClient client{server.display()};
  ManualExecutor main;
  std::unique_ptr<LiveSeriesCapturer> capturer;
  std::optional<AsyncStream<SeriesCaptureEvent>> events;
  xcb_window_t changing = 0;

  // Opens a new connection on each call, for the constructor's own use and again whenever the
  // capturer calls the factory it was given.
  std::shared_ptr<LiveWindowLister> lister() const {
    auto connection = *X11Connection::open(server.display());
    return std::make_shared<LiveWindowLister>(connection, std::make_shared<LiveDisplayLister>(connection, 1),
                                              PanelMarker::atomName(ProductIdentity::current()), getpid());
  }

  Series() {
    const auto windows = lister();
    capturer = std::make_unique<LiveSeriesCapturer>(
        windows, [this]() -> Expected<std::shared_ptr<LiveWindowLister>, int> { return lister(); }, main,
        LiveSeriesCapturer::Ticks::byHand);
    client.create({.rect = {0, 0, width, height}, .colour = 0xFFFFFF});
    changing = client.create({.rect = {100, 100, 200, 100}, .colour = 0x3060C0});
    const DisplayID display = windows->listContent()->displays.front().description.id;
    runUntilIdle(main, [&]() -> Task<void> {
      auto started = co_await capturer->start(DisplayTarget{display}, SeriesInterval::oneSecond);
      if (!started) throw std::runtime_error("the series did not start");
      events.emplace(std::move(started->events));
    });
    // Ticks are by hand, so the first one has to be asked for. Taking its frame here keeps it out
    // of the measurements.
    capturer->tick();
    frame();
  }

  std::shared_ptr<const SeriesFrame> frame() {
    const auto event = *runUntilIdle(main, [this]() -> Task<std::optional<SeriesCaptureEvent>> {
      std::optional<SeriesCaptureEvent> next = co_await events->next();
      co_return next;
    });
    // An ended stream and an event of another kind both throw, so a run cannot go on without a
    // frame.
    if (!event || !std::holds_alternative<std::shared_ptr<const SeriesFrame>>(*event)) {
      throw std::runtime_error("no frame");
    }
    return std::get<std::shared_ptr<const SeriesFrame>>(*event);
  }
};

Series& series() {
  static Series made;
  return made;
}

void changedTick(benchmark::State& state) {
  Series& s = series();
  std::uint32_t colour = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Within a run the colour moves on at each step, 0x101010, then 0x202020, so the window's
    // content really changes. Drawing and syncing stay outside the timed part.
    s.client.draw(s.changing, filled(200, 100, colour += 0x101010));
    s.client.sync();
    state.ResumeTiming();
    s.capturer->tick();
    benchmark::DoNotOptimize(s.frame()->signature());
  }
}
BENCHMARK(changedTick)->Name("1080p series tick")->Unit(benchmark::kMillisecond)->UseRealTime();

void copyFrame(benchmark::State& state) {
  // 1920 × 1080 × 4 is 8,294,400 bytes. Both buffers are filled before the loop, so their
  // allocation and first touch are not timed.
  const std::vector<std::uint8_t> source(static_cast<std::size_t>(width * height * 4), 0x5A);
  std::vector<std::uint8_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(copyFrame)->Name("1080p series tick/reference")->Unit(benchmark::kMillisecond)->UseRealTime();

void idleTick(benchmark::State& state) {
  Series& s = series();
  for (auto _ : state) s.capturer->tick();
}
BENCHMARK(idleTick)->Name("idle series tick")->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace quorvel
