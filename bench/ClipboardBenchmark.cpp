// Pasting a screenshot of a 4K display into another X client (a second connection converting the
// clipboard to image/png on a private X server), the picture held on the clipboard as a promise:
//   - the first paste of a fresh screenshot, which encodes it, against encoding its pixels as PNG alone;
//   - a second paste of the same screenshot against the first.
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <QEventLoop>
#include <QMetaObject>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Clipboard/OtherProgram.h"
#include "PictureFiles/PictureEncoders.h"
#include "ProductServices/Clipboard/LivePasteboard.h"
#include "ProductServices/Shots/LiveShotPicture.h"
#include "TextPicture.h"
#include "Support/X11/PrivateXServer.h"

namespace quorvel {
namespace {

constexpr std::int64_t width = 3840;
constexpr std::int64_t height = 2160;

// Lines of text on white, as a desktop of documents shows them.
const PixelImage& desktop() {
  static const PixelImage picture = [] {
    static const std::vector<std::string_view> words{"screen",  "capture", "window", "display", "library",
                                                     "picture", "search",  "record", "folder",  "2026"};
    std::mt19937 random(2160);
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::vector<testing::PlacedLine> lines;
    for (int row = 0; row < 60; ++row) {
      std::string text;
      while (text.size() < 160) {
        text += words[pick(random)];
        text += ' ';
      }
      lines.push_back({std::move(text), 40 + (row % 3) * 12, 40 + 35 * row});
    }
    return testing::drawText(width, height, lines, 22).image;
  }();
  return picture;
}

LivePasteboard& pasteboard() {
  static LivePasteboard* made = [] {
    testing::startClipboardApplication();
    return new LivePasteboard;
  }();
  return *made;
}

// The pasting client: converts the clipboard to image/png into a property of its window and reads it,
// in increments when the owner sends it so.
class PastingClient {
 public:
  PastingClient()
      : xcb_(xcb_connect(testing::PrivateXServer::shared().display().c_str(), nullptr)),
        window_(xcb_generate_id(xcb_)),
        clipboard_(atom("CLIPBOARD")),
        png_(atom("image/png")),
        incremental_(atom("INCR")),
        pasted_(atom("PASTED")) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data;
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(xcb_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_flush(xcb_);
  }

  // The number of PNG bytes pasted; none when the owner refused.
  std::optional<std::size_t> paste() {
    xcb_convert_selection(xcb_, window_, clipboard_, png_, pasted_, XCB_CURRENT_TIME);
    xcb_flush(xcb_);
    std::size_t received = 0;
    bool incremental = false;
    while (xcb_generic_event_t* event = xcb_wait_for_event(xcb_)) {
      const std::uint8_t type = event->response_type & 0x7F;
      const bool refused =
          type == XCB_SELECTION_NOTIFY && reinterpret_cast<xcb_selection_notify_event_t*>(event)->property == XCB_NONE;
      const bool newChunk = type == XCB_PROPERTY_NOTIFY && incremental &&
                            reinterpret_cast<xcb_property_notify_event_t*>(event)->state == XCB_PROPERTY_NEW_VALUE &&
                            reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == pasted_;
      std::free(event);
      if (refused) return std::nullopt;
      if (type != XCB_SELECTION_NOTIFY && !newChunk) continue;
      xcb_get_property_reply_t* reply =
          xcb_get_property_reply(xcb_, xcb_get_property(xcb_, 1, window_, pasted_, XCB_ATOM_ANY, 0, 1U << 24), nullptr);
      if (reply == nullptr) return std::nullopt;
      const bool announcesIncrements = reply->type == incremental_;
      const std::size_t length = static_cast<std::size_t>(xcb_get_property_value_length(reply));
      std::free(reply);
      xcb_flush(xcb_);
      if (announcesIncrements) {
        incremental = true;
      } else if (!incremental || length == 0) {
        return received + length;
      } else {
        received += length;
      }
    }
    return std::nullopt;
  }

 private:
  xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        xcb_, xcb_intern_atom(xcb_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply->atom;
    std::free(reply);
    return found;
  }

  xcb_connection_t* xcb_;
  xcb_window_t window_;
  xcb_atom_t clipboard_, png_, incremental_, pasted_;
};

// Pastes on a thread of its own while this one's event loop lets Qt answer.
void paste(benchmark::State& state) {
  static PastingClient client;
  QEventLoop loop;
  std::optional<std::size_t> pasted;
  std::thread pasting([&] {
    pasted = client.paste();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  pasting.join();
  if (!pasted) state.SkipWithError("nothing was pasted");
}

void firstPaste(benchmark::State& state) {
  // The application, the pasting client and the picture are made before the clock runs.
  pasteboard().copy(std::make_shared<LiveShotPicture>(desktop(), false, 1));
  paste(state);
  for (auto _ : state) {
    state.PauseTiming();
    pasteboard().copy(std::make_shared<LiveShotPicture>(desktop(), false, 1));
    state.ResumeTiming();
    paste(state);
  }
}
BENCHMARK(firstPaste)->Name("4k screenshot paste")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(firstPaste)->Name("4k second paste/reference")->Unit(benchmark::kMillisecond)->UseRealTime();

void encodeAlone(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(PictureEncoders::encodePng({desktop(), false, 72}));
  }
}
BENCHMARK(encodeAlone)->Name("4k screenshot paste/reference")->Unit(benchmark::kMillisecond)->UseRealTime();

void secondPaste(benchmark::State& state) {
  pasteboard().copy(std::make_shared<LiveShotPicture>(desktop(), false, 1));
  paste(state);
  for (auto _ : state) paste(state);
}
BENCHMARK(secondPaste)->Name("4k second paste")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorvel
