/*
 * Builds library items with fixed identifiers, times and reading states, and wires a window model
 * to fakes that share them. The browser and the searcher get the same items, and the searcher also
 * gets the detail sample's texts; the trash reports a removed file back to the browser. The
 * constructor makes these services first, then the search model, then the window model that takes
 * them all, and last presets a failed or loaded phase if the options ask for one.
 */
#include "ProductUI/Models/Doubles/LibraryWindowSample.h"

#include <algorithm>
#include <utility>

#include "ProductUI/Models/Doubles/LibraryDetailSample.h"
#include "ProductUI/Models/Search/LibrarySearchModel.h"

namespace quorvel {

namespace {

// A coroutine with its own shared pointer: the browser lives as long as the coroutine does,
// whatever happens to the caller's lambda.
Task<AsyncStream<LibraryChanges>> windowSampleChanges(std::shared_ptr<FakeLibraryBrowser> browser) {
  co_return co_await browser->changes();
}

}  // namespace

std::chrono::system_clock::time_point LibraryWindowSample::now() {
  // This is 20,775.5 days of 86,400 seconds, hence noon. The ages in items() are worked out from
  // it, so moving it breaks their match with the file names.
  return std::chrono::system_clock::time_point(std::chrono::seconds(1'795'003'200));
}

const Calendar& LibraryWindowSample::calendar() {
  static const Calendar utc{"UTC"};
  return utc;
}

LibraryItem LibraryWindowSample::item(std::uint8_t number, LibraryItemKind kind, std::int64_t minutesAgo,
                                      const std::string& name, std::optional<std::string> app,
                                      std::optional<double> seconds, std::int64_t width, std::int64_t height,
                                      ItemIndexing indexing, std::optional<std::string> words) {
  Uuid::Bytes bytes{};
  bytes.front() = number;
  bytes.back() = number;
  LibraryItem made;
  made.id = Uuid(bytes);
  made.kind = kind;
  made.fileURL = std::filesystem::path(kind == LibraryItemKind::recording ? "/nonexistent/Movies/Product/Videos"
                                                                          : "/nonexistent/Pictures/Product") /
                 name;
  made.createdAt = now() - std::chrono::minutes(minutesAgo);
  // The added number gives each item a different size, so ordering by size has no ties.
  made.sizeBytes = 1'000'000 + number;
  made.appName = std::move(app);
  made.durationSeconds = seconds;
  made.pixelWidth = width;
  made.pixelHeight = height;
  made.indexing = indexing;
  made.firstWords = std::move(words);
  return made;
}

const std::vector<LibraryItem>& LibraryWindowSample::items() {
  using Kind = LibraryItemKind;
  using State = IndexingState;
  // Sets the one state a screenshot needs and leaves the others at their defaults.
  const auto shot = [](State state) {
    ItemIndexing indexing;
    indexing.shotText = state;
    return indexing;
  };
  // The transcript's state comes first and the screen text's second; swapped arguments would still
  // compile.
  const auto movie = [](State transcript, State screen) {
    ItemIndexing indexing;
    indexing.transcript = transcript;
    indexing.screenText = screen;
    return indexing;
  };
  // Newest first, with each age matching the time in the name to the minute: 105 minutes before
  // 12:00 is 10:15. The detail sample takes positions 0, 1, 4 and 7, so new items belong at the
  // end, and number 12 is already used by its series.
  static const std::vector<LibraryItem> library{
      item(1, Kind::screenshot, 18, "Screenshot 2026-11-18 11.42.10.png", "Ledger", std::nullopt, 2880, 1800,
           shot(State::done), "Total 12.40 Thank you"),
      item(2, Kind::recording, 105, "Recording 2026-11-18 10.15.02.mov", "Player", 754, 1920, 1080,
           movie(State::done, State::done), "welcome to the lecture"),
      item(3, Kind::screenshot, 177, "Screenshot 2026-11-18 09.03.44.png", std::nullopt, std::nullopt, 1600, 2000,
           shot(State::pending), std::nullopt),
      item(4, Kind::gif, 1120, "Recording 2026-11-17 17.20.00.gif", std::nullopt, std::nullopt, 1280, 720, {},
           std::nullopt),
      item(5, Kind::recording, 1315, "Recording 2026-11-17 14.05.31.mov", std::nullopt, 3725, 1920, 1080,
           movie(State::languageNotSupported, State::done), "Chapter two"),
      item(6, Kind::screenshot, 1650, "Screenshot 2026-11-17 08.30.12.png", "Sketchbook", std::nullopt, 2880, 1800,
           shot(State::failed), std::nullopt),
      item(7, Kind::screenshot, 5475, "Screenshot 2026-11-14 16.45.00.png", "Ledger", std::nullopt, 2880, 1800,
           shot(State::done), "Invoice 2026-114 Due in 14 days"),
      item(8, Kind::recording, 5760, "Recording 2026-11-14 12.00.00.mov", "Player", 95, 1280, 800,
           movie(State::assetNotInstalled, State::done), std::nullopt),
      item(9, Kind::screenshot, 5930, "Screenshot 2026-11-14 09.10.09.png", std::nullopt, std::nullopt, 1200, 800,
           shot(State::done), "Meeting notes"),
      item(10, Kind::screenshot, 23190, "Screenshot 2026-11-02 09.30.00.png", std::nullopt, std::nullopt, 2880,
           1800, shot(State::off), std::nullopt),
      item(11, Kind::gif, 23250, "Recording 2026-11-02 08.30.00.gif", std::nullopt, std::nullopt, 800, 800, {},
           std::nullopt),
  };
  return library;
}

std::vector<LibraryItem> LibraryWindowSample::manyItems(std::int64_t count) {
  std::vector<LibraryItem> made;
  for (std::int64_t index = 0; index < count; ++index) {
    Uuid::Bytes bytes{};
    // The index is spread over three bytes, highest first: 300 becomes 0, 1, 44. Identifiers stay
    // distinct up to 16,777,216 items.
    bytes[0] = static_cast<std::uint8_t>((index >> 16) & 0xFF);
    bytes[1] = static_cast<std::uint8_t>((index >> 8) & 0xFF);
    bytes[2] = static_cast<std::uint8_t>(index & 0xFF);
    // Items made from a number end in that number, 11 at most in items(), so this ending keeps the
    // two sets apart.
    bytes[15] = 0xAA;
    LibraryItem item;
    item.id = Uuid(bytes);
    item.kind = index % 5 == 3 ? LibraryItemKind::recording
                : index % 5 == 4 ? LibraryItemKind::gif
                                 : LibraryItemKind::screenshot;
    const char* extension = item.kind == LibraryItemKind::recording ? "mov"
                            : item.kind == LibraryItemKind::gif     ? "gif"
                                                                    : "png";
    item.fileURL = "/nonexistent/Pictures/Product/Item " + std::to_string(index) + "." + extension;
    // Ages grow with the index, so the list runs newest first: item 100 is 3,700 minutes old, or 2
    // days, 13 hours and 40 minutes.
    item.createdAt = now() - std::chrono::minutes(index * 37);
    item.sizeBytes = 500'000 + index;
    // Recordings have indexes 3, 8, 13 and so on, so durations run from 63 to 658 seconds and then
    // repeat: index 603 gives 63 again.
    if (item.kind == LibraryItemKind::recording) item.durationSeconds = static_cast<double>(index % 600 + 60);
    item.pixelWidth = 1920;
    item.pixelHeight = 1200;
    // Recordings and GIFs keep the default reading states and have no first words.
    if (item.kind == LibraryItemKind::screenshot) {
      item.indexing.shotText = IndexingState::done;
      item.firstWords = "Sample words " + std::to_string(index);
    }
    made.push_back(std::move(item));
  }
  return made;
}

// The browser and the searcher are both built from items while it is still whole; it is moved from
// only in the last step.
LibraryWindowSample::LibraryWindowSample(Executor& main, std::vector<LibraryItem> items, Options options)
    : browser(std::make_shared<FakeLibraryBrowser>(items, options.error)),
      files(std::make_shared<FakeLibraryFiles>(options.copies)),
      searcher(std::make_shared<FakeLibrarySearcher>(main, items, LibraryDetailSample::texts())) {
  // The callback holds the browser weakly, so the trash does not keep it alive, and does nothing
  // once the browser is gone.
  trash = std::make_shared<FakeLibraryTrash>(
      std::move(options.trashErrors), [browser = std::weak_ptr<FakeLibraryBrowser>(browser)](
                                          const std::filesystem::path& file) {
        const auto held = browser.lock();
        if (!held) return;
        // The trash names a file by its path but fileGone takes an identifier, so the item is
        // looked up here. A path that no item has changes nothing.
        for (const LibraryItem& item : held->storedItems()) {
          if (item.fileURL == file) held->fileGone(item.id);
        }
      });
  // The search model listens to the same browser as the window model, so a change in the library
  // can reach both.
  auto search = LibrarySearchModel::make(
      main, searcher, [browser = browser] { return windowSampleChanges(browser); }, options.searchLimit);
  // One files object plays up to four parts, so a test finds their calls in one place. Turning off
  // annotates or exports passes null for that service. The shortcut is copied, so changing the
  // options later has no effect.
  model = LibraryWindowModel::make(main,
                                   LibraryWindowModel::Services{
                                       .browser = browser,
                                       .revealer = files,
                                       .copier = files,
                                       .trash = trash,
                                       .annotator = options.annotates ? files : nullptr,
                                       .exporter = options.exports ? files : nullptr,
                                       .handOut = std::move(options.handOut),
                                   },
                                   std::move(search), [shortcut = options.captureShortcut] { return shortcut; },
                                   calendar(), std::move(options.now));
  // The error is tested first because loaded is true by default. With neither set, the model is
  // left without a preset.
  if (options.error) {
    model->preset({}, LibraryWindowModel::Phase::unavailable);
  } else if (options.loaded) {
    model->preset(std::move(items), LibraryWindowModel::Phase::ready);
  }
}

}  // namespace quorvel
