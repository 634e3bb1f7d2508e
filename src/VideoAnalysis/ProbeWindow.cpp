/*
 * Writes and reads a probe's window as JSON and derives its size text and area. The two
 * conversions use the same nine keys, so what one writes the other finds, while the derived values
 * can be computed again from the sides.
 */
#include "VideoAnalysis/ProbeWindow.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "QuorvelCore/Json/JsonFields.h"

namespace quorvel {
namespace {

// The range check stands before the cast because converting a double outside the integer's range
// is undefined behaviour; 799.5 gives "800", infinity gives "?".
std::string sideText(double points) {
  const double whole = std::round(points);
  // 2^63 is the first double beyond the signed 64-bit range.
  if (!std::isfinite(whole) || whole >= 9223372036854775808.0 || whole < -9223372036854775808.0) return "?";
  return std::to_string(static_cast<std::int64_t>(whole));
}

}  // namespace

std::string ProbeWindow::sizeText() const { return sideText(widthPoints) + "x" + sideText(heightPoints); }

// A NaN side fails the comparison and also counts as 0, so -5 by 600 gives 0 and not a negative
// area.
double ProbeWindow::area() const {
  return (widthPoints > 0 ? widthPoints : 0.0) * (heightPoints > 0 ? heightPoints : 0.0);
}

void to_json(nlohmann::json& json, const ProbeWindow& window) {
  json = {{"windowID", window.windowID},         {"appName", window.appName},       {"bundleID", window.bundleID},
          {"processID", window.processID},       {"title", window.title},           {"widthPoints", window.widthPoints},
          {"heightPoints", window.heightPoints}, {"isOnScreen", window.isOnScreen}, {"layer", window.layer}};
}

void from_json(const nlohmann::json& json, ProbeWindow& window) {
  JsonFields::requireObject(json, "probe window");
  // The right-hand side is built completely before the assignment, so a read that throws leaves
  // `window` as it was.
  window = {.windowID = JsonFields::integer<std::uint32_t>(json, "windowID"),
            .appName = JsonFields::text(json, "appName"),
            .bundleID = JsonFields::text(json, "bundleID"),
            .processID = JsonFields::integer<std::int32_t>(json, "processID"),
            .title = JsonFields::text(json, "title"),
            .widthPoints = JsonFields::number(json, "widthPoints"),
            .heightPoints = JsonFields::number(json, "heightPoints"),
            .isOnScreen = JsonFields::boolean(json, "isOnScreen"),
            .layer = JsonFields::integer(json, "layer")};
}

}  // namespace quorvel
