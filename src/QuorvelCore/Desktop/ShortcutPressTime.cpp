/*
 * Holds the press time in one atomic; relaxed order suffices because no other data is published
 * with it.
 */
#include "QuorvelCore/Desktop/ShortcutPressTime.h"

#include <atomic>

namespace quorvel::ShortcutPressTime {
namespace {

std::atomic<std::uint32_t> latestPress{0};

}  // namespace

void record(std::uint32_t serverTime) { latestPress.store(serverTime, std::memory_order_relaxed); }

std::uint32_t latest() { return latestPress.load(std::memory_order_relaxed); }

}  // namespace quorvel::ShortcutPressTime
