#pragma once
// The letters and digits of the capture bar's keys, which its buttons show as their key equivalents.
#include <string_view>

#include "CaptureBar/Choices/CaptureEntry.h"

namespace quorvel::CaptureKeyboard {

// Screenshot of an area, a window or a whole display.
inline constexpr std::string_view area = "a";
inline constexpr std::string_view window = "w";
inline constexpr std::string_view fullScreen = "f";
// Between the screenshot and the recording form of the entry.
inline constexpr std::string_view record = "r";
inline constexpr std::string_view selfTimer = "t";
inline constexpr std::string_view series = "e";
inline constexpr std::string_view windowShadow = "h";
inline constexpr std::string_view systemSound = "s";
inline constexpr std::string_view microphone = "m";

constexpr std::string_view key(ShotMode mode) {
  switch (mode) {
    case ShotMode::area:
      return area;
    case ShotMode::window:
      return window;
    case ShotMode::fullScreen:
      return fullScreen;
  }
  return area;
}

// The digits 1, 2 and 3: application, area, screen.
constexpr std::string_view key(RecordMode mode) {
  switch (mode) {
    case RecordMode::app:
      return "1";
    case RecordMode::area:
      return "2";
    case RecordMode::screen:
      return "3";
  }
  return "1";
}

}  // namespace quorvel::CaptureKeyboard
