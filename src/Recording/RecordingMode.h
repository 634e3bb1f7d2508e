#pragma once
// What a recording captures: one app's window, an area of a display, or a whole display.
namespace quorvel {

enum class RecordingMode { app, area, screen };

}  // namespace quorvel
