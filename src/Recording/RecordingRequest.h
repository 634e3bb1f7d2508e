#pragma once
// What the capture bar asks to record: a window, an area of a display or a whole display, with or
// without the computer's sound and the microphone.
#include <cstdint>

#include "Recording/RecordingMode.h"

namespace quorvel {

// The rectangle the area selection produced, handed on unchanged as the display's source rectangle.
struct RecordingArea {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  bool operator==(const RecordingArea&) const = default;
};

struct RecordingRequest {
  struct Target {
    enum class Kind { window, area, display };
    Kind kind = Kind::window;
    // The window number for a window, else the display's identifier.
    std::uint32_t id = 0;
    // For an area.
    RecordingArea area;

    static Target window(std::uint32_t windowNumber) { return {Kind::window, windowNumber, {}}; }
    static Target areaOf(std::uint32_t displayID, RecordingArea area) { return {Kind::area, displayID, area}; }
    static Target display(std::uint32_t displayID) { return {Kind::display, displayID, {}}; }

    bool operator==(const Target&) const = default;
  };
  // Whether the computer's sound goes with an area or a display; a window always has its app's sound.
  enum class SystemSound { none, all };

  Target target;
  SystemSound systemSound = SystemSound::none;
  bool microphone = false;

  constexpr RecordingMode mode() const {
    switch (target.kind) {
      case Target::Kind::window:
        return RecordingMode::app;
      case Target::Kind::area:
        return RecordingMode::area;
      case Target::Kind::display:
        return RecordingMode::screen;
    }
    return RecordingMode::app;
  }
  constexpr RecordingSound sound() const {
    if (target.kind == Target::Kind::window) return RecordingSound::app;
    return systemSound == SystemSound::all ? RecordingSound::all : RecordingSound::none;
  }
  // Whether other people's voices may end up in the movie, which asks for the consent reminder.
  constexpr bool recordsVoices() const {
    return target.kind == Target::Kind::window || systemSound == SystemSound::all || microphone;
  }

  bool operator==(const RecordingRequest&) const = default;
};

}  // namespace quorvel
