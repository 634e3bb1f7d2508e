/*
 * Converts capture entries to the names kept in the settings and back, and pairs each screenshot
 * mode with a recording mode. A name written by storedName is read by fromStoredName into an equal
 * entry. What the person has to select is derived from the screenshot counterpart, so a recording
 * is aimed in the same way as the screenshot it is paired with.
 */
#include "CaptureBar/Choices/CaptureEntry.h"

namespace quorvel {

std::optional<CaptureEntry> CaptureEntry::fromStoredName(std::string_view storedName) {
  // Split at the first "." between non-empty pieces: empty pieces before it are dropped, and
  // everything after it is the second piece.
  std::string_view rest = storedName;
  while (rest.starts_with('.')) rest.remove_prefix(1);
  // ".shot.area" still reads as the area shot, while "shot.area.x" leaves "area.x" as the mode,
  // which matches none.
  const auto dot = rest.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view kind = rest.substr(0, dot);
  const std::string_view mode = rest.substr(dot + 1);
  if (mode.empty()) return std::nullopt;
  if (kind == "shot") {
    if (const auto shotMode = shotModeFromString(mode)) return shot(*shotMode);
  } else if (kind == "record") {
    if (const auto recordMode = recordModeFromString(mode)) return record(*recordMode);
  }
  return std::nullopt;
}

std::string CaptureEntry::storedName() const {
  if (const auto mode = shotMode()) return "shot." + std::string(toString(*mode));
  // An entry holds exactly one of the two modes, so without a shot mode the record mode is
  // present.
  return "record." + std::string(toString(*recordMode()));
}

ShotMode CaptureEntry::shotCounterpart() const {
  if (const auto mode = shotMode()) return *mode;
  switch (*recordMode()) {
    case RecordMode::app:
      return ShotMode::window;
    case RecordMode::area:
      return ShotMode::area;
    case RecordMode::screen:
      return ShotMode::fullScreen;
  }
  // Reached only by a value outside the enumerators.
  return ShotMode::area;
}

RecordMode CaptureEntry::recordCounterpart() const {
  if (const auto mode = recordMode()) return *mode;
  switch (*shotMode()) {
    case ShotMode::area:
      return RecordMode::area;
    case ShotMode::window:
      return RecordMode::app;
    case ShotMode::fullScreen:
      return RecordMode::screen;
  }
  return RecordMode::area;
}

CaptureEntry::Selection CaptureEntry::selection() const {
  switch (shotCounterpart()) {
    case ShotMode::area:
      return Selection::area;
    case ShotMode::window:
      return Selection::window;
    case ShotMode::fullScreen:
      return Selection::display;
  }
  return Selection::area;
}

}  // namespace quorvel
