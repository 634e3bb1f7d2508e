#pragma once
// Turns the display server's report of windows into the list a window screenshot may target,
// frontmost first.
#include <cstdint>
#include <vector>

#include "CaptureBar/Geometry/DisplayLayout.h"
#include "CaptureBar/Shots/WindowRecords.h"

namespace quorvel::WindowListAssembly {

// The smallest width and height, in points, of a listed window.
inline constexpr double minimumSide = 24;

// In the order of `frontToBack`, each identifier at most once, its first record in `reported` used.
// A window is left out when it has no record, when it belongs to another process and is off layer 0,
// when its frame is empty, not finite or has a side under minimumSide, or when no display shows it.
// This application's windows off layer 0 are listed as its own.
std::vector<ListedWindow> assemble(const std::vector<ReportedWindow>& reported,
                                   const std::vector<WindowID>& frontToBack, const DisplayLayout& layout,
                                   std::int32_t ownProcessID);

}  // namespace quorvel::WindowListAssembly
