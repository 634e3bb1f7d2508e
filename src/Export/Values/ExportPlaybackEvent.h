#pragma once
// What the preview player tells the export window: where it is while it plays, that it started or
// stopped playing, or that it cannot show the file.
#include <variant>

#include "Export/Values/ExportTime.h"

namespace quorvel {

struct ExportPlaybackEvent {
  struct Time {
    ExportTime time;
    bool operator==(const Time&) const = default;
  };
  struct Playing {
    bool isPlaying = false;
    bool operator==(const Playing&) const = default;
  };
  struct Failed {
    bool operator==(const Failed&) const = default;
  };

  std::variant<Time, Playing, Failed> event;

  static ExportPlaybackEvent time(ExportTime time) { return {Time{time}}; }
  static ExportPlaybackEvent playing(bool isPlaying) { return {Playing{isPlaying}}; }
  static ExportPlaybackEvent failed() { return {Failed{}}; }

  bool operator==(const ExportPlaybackEvent&) const = default;
};

}  // namespace quorvel
