#pragma once
// The three spaces in which the capture model meets positions, all measured in points:
//   appKitGlobal   origin at the bottom-left corner of the primary display, y grows upward; display
//                  frames and pointer positions are kept in it;
//   quartzGlobal   origin at the top-left corner of the primary display, y grows downward; window
//                  frames arrive in it (X11 root-window coordinates, scaled to points);
//   display(id)    origin at the top-left corner of that display, y grows downward; everything the
//                  capture bar selects, draws and captures on one display.
#include <optional>

#include "CaptureBar/Geometry/ScreenGeometry.h"

namespace quorvel {

class CoordinateSpace {
 public:
  enum class Kind { appKitGlobal, quartzGlobal, display };

  static constexpr CoordinateSpace appKitGlobal() { return CoordinateSpace(Kind::appKitGlobal, {}); }
  static constexpr CoordinateSpace quartzGlobal() { return CoordinateSpace(Kind::quartzGlobal, {}); }
  static constexpr CoordinateSpace display(DisplayID id) { return CoordinateSpace(Kind::display, id); }

  constexpr Kind kind() const { return kind_; }
  // The display of a display's own space; absent for the two global spaces.
  constexpr std::optional<DisplayID> displayID() const {
    return kind_ == Kind::display ? std::optional<DisplayID>(display_) : std::nullopt;
  }

  bool operator==(const CoordinateSpace&) const = default;

 private:
  constexpr CoordinateSpace(Kind kind, DisplayID display) : kind_(kind), display_(display) {}

  Kind kind_;
  DisplayID display_;
};

}  // namespace quorvel
