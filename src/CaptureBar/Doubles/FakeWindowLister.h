#pragma once
// Window lists in memory: answers the windows or the error it was given and counts every listing.
// Safe to call from any thread, one call at a time.
#include <optional>
#include <vector>

#include "CaptureBar/Shots/WindowListing.h"
#include "QuorvelCore/Concurrency/Locked.h"

namespace quorvel {

class FakeWindowLister final : public WindowListing {
 public:
  FakeWindowLister(std::vector<ListedWindow> windows, std::optional<WindowListingError> error);

  // On display 1 of FixedDisplayLister::sampleLayout(): one of this application's panels covering the
  // display (900), "Example Notes" (41) and "Example Browser" (42).
  static const std::vector<ListedWindow>& sampleWindows();

  Task<Expected<std::vector<ListedWindow>, WindowListingError>> listWindows() override;

  void setWindows(std::vector<ListedWindow> windows);
  void setError(std::optional<WindowListingError> error);
  int listCount() const;

 private:
  struct State {
    std::vector<ListedWindow> windows;
    std::optional<WindowListingError> error;
    int listCount = 0;
  };
  Locked<State> state_;
};

}  // namespace quorvel
