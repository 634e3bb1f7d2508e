#pragma once
// The library window model over in-memory library services, with a sample library of eleven items of
// every kind and reading state, a fixed "now" and a UTC calendar, and many plain items for long lists.
// For previews and tests; nothing in the running application builds it. Its files are under
// "/nonexistent/".
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LibraryIndex/Items/LibraryItem.h"
#include "ProductUI/Models/Doubles/FakeLibraryBrowser.h"
#include "ProductUI/Models/Doubles/FakeLibraryFiles.h"
#include "ProductUI/Models/Doubles/FakeLibrarySearcher.h"
#include "ProductUI/Models/Doubles/FakeLibraryTrash.h"
#include "ProductUI/Models/Library/LibraryWindowModel.h"
#include "ProductUI/Models/Texts/Calendar.h"

namespace quorvel {

struct LibraryWindowSample {
  struct Options {
    bool annotates = true;
    bool exports = true;
    std::shared_ptr<LibraryItemHandingOut> handOut = nullptr;
    std::optional<std::string> captureShortcut = std::nullopt;
    // The browser's failure: the window shows nothing and is unavailable.
    std::optional<LibraryIndexError> error = std::nullopt;
    // Shows the items at once, ready, without being started; otherwise it loads once started.
    bool loaded = true;
    // By file name.
    std::map<std::string, LibraryTrashError> trashErrors = {};
    bool copies = true;
    std::int64_t searchLimit = 50;
    LibraryWindowModel::Clock now = [] { return LibraryWindowSample::now(); };
  };

  // The browser holds the items and the searcher searches them with the detail sample's texts; a file
  // sent to the trash is gone from the browser at its next look.
  LibraryWindowSample(Executor& main, std::vector<LibraryItem> items, Options options);

  // 18 November 2026, 12:00:00 UTC.
  static std::chrono::system_clock::time_point now();
  static const Calendar& calendar();
  static const std::vector<LibraryItem>& items();
  // Item `number` (identifier bytes: the number, fourteen zeros, the number), `minutesAgo` before now,
  // a recording in the movies' "Videos" folder and anything else in the pictures folder.
  static LibraryItem item(std::uint8_t number, LibraryItemKind kind, std::int64_t minutesAgo, const std::string& name,
                          std::optional<std::string> app, std::optional<double> seconds, std::int64_t width,
                          std::int64_t height, ItemIndexing indexing, std::optional<std::string> words);
  // `count` plain items 37 minutes apart: every fifth from the fourth a recording, from the fifth a GIF,
  // the others screenshots with words read.
  static std::vector<LibraryItem> manyItems(std::int64_t count);

  std::shared_ptr<LibraryWindowModel> model;
  std::shared_ptr<FakeLibraryBrowser> browser;
  std::shared_ptr<FakeLibraryFiles> files;
  std::shared_ptr<FakeLibraryTrash> trash;
  std::shared_ptr<FakeLibrarySearcher> searcher;
};

}  // namespace quorvel
