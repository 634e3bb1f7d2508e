#pragma once
// The picker in which the person points at the one window to record. The window chooser presents it
// and hears every outcome through the observer it installed; an outcome may come on any thread, and
// one may come late, after the chooser stopped waiting for it.
#include <functional>
#include <optional>
#include <string>

#include "ProductServices/X11/ScreenContent.h"

namespace quorvel {

struct WindowPickerOutcome {
  enum class Kind { cancelled, chosen, failed };
  Kind kind = Kind::cancelled;
  // For chosen: as the listing of the moment of the choice described it.
  std::optional<ContentWindow> window;
  // For failed: the sentence, then where the failure came from in parentheses.
  std::string detail;

  static WindowPickerOutcome cancelled() { return {}; }
  static WindowPickerOutcome chosen(ContentWindow window) { return {Kind::chosen, std::move(window), {}}; }
  static WindowPickerOutcome failed(std::string detail) { return {Kind::failed, std::nullopt, std::move(detail)}; }

  bool operator==(const WindowPickerOutcome&) const = default;
};

class WindowPicking {
 public:
  using Observer = std::function<void(const WindowPickerOutcome&)>;

  virtual ~WindowPicking() = default;

  // The one observer for the picker's life; the application's own windows are never offered.
  virtual void observe(Observer observer) = 0;
  // Shows the picker; while it shows already, it goes on showing. Each presentation ends in one outcome,
  // unless it is cancelled first.
  virtual void present() = 0;
  // Takes the picker away without an outcome; nothing when it does not show.
  virtual void cancel() = 0;
};

}  // namespace quorvel
