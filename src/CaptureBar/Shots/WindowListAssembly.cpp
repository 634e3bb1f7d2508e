/*
 * Joins two inputs by window identifier: the records supply the details and frontToBack supplies
 * the order. Each window that passes the filters has its frame converted from global coordinates
 * to those of the display holding most of it.
 */
#include "CaptureBar/Shots/WindowListAssembly.h"

#include <unordered_map>
#include <unordered_set>

namespace quorvel::WindowListAssembly {

std::vector<ListedWindow> assemble(const std::vector<ReportedWindow>& reported,
                                   const std::vector<WindowID>& frontToBack, const DisplayLayout& layout,
                                   std::int32_t ownProcessID) {
  std::unordered_map<WindowID, const ReportedWindow*> records;
  records.reserve(reported.size());
  // try_emplace keeps the first record of a repeated identifier. The map points into reported,
  // which outlives it.
  for (const ReportedWindow& window : reported) records.try_emplace(window.id, &window);

  std::unordered_set<WindowID> taken;
  std::vector<ListedWindow> listed;
  for (WindowID id : frontToBack) {
    const auto found = records.find(id);
    if (found == records.end()) continue;
    // Taken even when the window is dropped below, so that only its first place can list it.
    if (!taken.insert(id).second) continue;
    const ReportedWindow& window = *found->second;

    const bool ownProcess = window.processID == ownProcessID;
    if (window.layer != 0 && !ownProcess) continue;
    const ScreenRect& frame = window.quartzFrame;
    // A side of exactly 24 passes; 23.5 does not.
    if (frame.isEmpty() || frame.width < minimumSide || frame.height < minimumSide) continue;
    const auto display = layout.displayHoldingMostOf(frame, CoordinateSpace::quartzGlobal());
    if (!display) continue;
    const auto local = layout.convert(frame, CoordinateSpace::quartzGlobal(), CoordinateSpace::display(display->id));
    if (!local) continue;

    // An own window on layer 0 gets isOwn false and so can be targeted like any other.
    listed.push_back({window.id, *local, display->id, window.appName, window.title, ownProcess && window.layer != 0});
  }
  return listed;
}

}  // namespace quorvel::WindowListAssembly
