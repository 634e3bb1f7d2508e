#pragma once
// Turns a window list into the windows worth probing and picks the one a person named, by number or by
// application with an optional part of the title. Offered to the separate probing front end; the
// application itself does not call it.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "QuorvelCore/Expected.h"
#include "VideoAnalysis/ProbeWindow.h"

namespace quorvel {

struct WindowSelection {
  struct WindowID {
    std::uint32_t windowID = 0;
    bool operator==(const WindowID&) const = default;
  };
  struct App {
    std::string bundleID;
    std::optional<std::string> titleSubstring;
    bool operator==(const App&) const = default;
  };
  std::variant<WindowID, App> target;

  bool operator==(const WindowSelection&) const = default;
};

struct WindowSelectorError {
  struct NoWindowWithID {
    std::uint32_t windowID = 0;
    bool operator==(const NoWindowWithID&) const = default;
  };
  struct NoWindowForApp {
    std::string bundleID;
    // Absent also when an empty text was asked for.
    std::optional<std::string> titleSubstring;
    // Windows of the list with that bundle identifier, whatever their size or layer.
    std::int64_t windowsOfApp = 0;
    bool operator==(const NoWindowForApp&) const = default;
  };
  std::variant<NoWindowWithID, NoWindowForApp> kind;

  // The message, which sends the person to the front end's list command.
  std::string reason() const;
  bool operator==(const WindowSelectorError&) const = default;
};

namespace WindowSelector {

inline constexpr double minimumSidePoints = 100.0;

// The ordinary windows (layer 0, a bundle identifier, both sides at least 100 points), by application
// name lower-cased in the user's locale, then on screen first, larger first, lower number first.
std::vector<ProbeWindow> candidates(const std::vector<ProbeWindow>& windows);
// By number: the first listed window with it, ordinary or not. By application: its best ordinary
// window whose title contains the part, ignoring case and diacritics.
Expected<ProbeWindow, WindowSelectorError> select(const WindowSelection& selection,
                                                  const std::vector<ProbeWindow>& windows);

}  // namespace WindowSelector
}  // namespace quorvel
