#pragma once
// What a capture session tells its one listener, in order, on its event stream.
#include <string>

#include "Capture/CaptureStatistics.h"
#include "Capture/TapFormat.h"

namespace quorvel {

struct CaptureEvent {
  enum class Kind { started, progress, warning, deviceChanged, stopped, waitingForPermission, sourceEnded };

  Kind kind = Kind::started;
  // With `started`.
  TapFormat format{};
  // With `progress` and `stopped`.
  CaptureStatistics statistics{};
  // With `warning` and `deviceChanged`.
  std::string text{};

  static CaptureEvent started(TapFormat format) { return {Kind::started, format, {}, {}}; }
  static CaptureEvent progress(CaptureStatistics statistics) { return {Kind::progress, {}, std::move(statistics), {}}; }
  static CaptureEvent warning(std::string text) { return {Kind::warning, {}, {}, std::move(text)}; }
  static CaptureEvent deviceChanged(std::string text) { return {Kind::deviceChanged, {}, {}, std::move(text)}; }
  static CaptureEvent stopped(CaptureStatistics statistics) { return {Kind::stopped, {}, std::move(statistics), {}}; }
  static CaptureEvent waitingForPermission() { return {Kind::waitingForPermission, {}, {}, {}}; }
  static CaptureEvent sourceEnded() { return {Kind::sourceEnded, {}, {}, {}}; }

  bool operator==(const CaptureEvent&) const = default;
};

}  // namespace quorvel
