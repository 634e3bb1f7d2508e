#pragma once
// The model of the floating search panel that a global shortcut toggles over any application: whether
// the panel is shown, when showing was asked for (so that the presenter can tell how long the panel
// took to appear after the key press), and where a chosen result goes. Every hide empties the search,
// so a panel shown again starts from an empty query. Main executor only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "LibraryIndex/Search/SearchHit.h"
#include "ProductUI/Models/Observation/Observed.h"
#include "ProductUI/Models/Search/LibrarySearchModel.h"

namespace quorvel {

class LibrarySearchPanelModel final {
 public:
  // `uptime` reads the clock of the shortcut's press times, in seconds.
  LibrarySearchPanelModel(std::shared_ptr<LibrarySearchModel> search, std::function<void(const SearchHit&)> open,
                          std::function<double()> uptime);

  LibrarySearchModel& search() const { return *search_; }
  // For views that share the search model's ownership.
  const std::shared_ptr<LibrarySearchModel>& sharedSearch() const { return search_; }
  Observed<bool>& isShown() { return isShown_; }
  // How many times showing was asked for.
  Observed<std::int64_t>& showCount() { return showCount_; }
  // The clock reading at which the current showing was asked for; none while hidden.
  std::optional<double> presentationStartedUptime() const { return presentationStartedUptime_; }

  // Called after every show and every real hide.
  std::function<void()> shownObserver;

  void toggle(std::optional<double> pressedAt);
  // A show while shown keeps the first reading but still counts and tells the observer.
  void show(std::optional<double> pressedAt);
  void hide();
  void choose(const LibrarySearchRow& row);
  void chooseSelected();

 private:
  std::shared_ptr<LibrarySearchModel> search_;
  std::function<void(const SearchHit&)> open_;
  std::function<double()> uptime_;
  Observed<bool> isShown_{false};
  Observed<std::int64_t> showCount_{0};
  std::optional<double> presentationStartedUptime_;
};

}  // namespace quorvel
