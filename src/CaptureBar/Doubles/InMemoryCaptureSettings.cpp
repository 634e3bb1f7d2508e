/*
 * Answers loads from one locked state that the saves overwrite. Results are copied out under the
 * lock, so a later save does not alter what a caller holds.
 */
#include "CaptureBar/Doubles/InMemoryCaptureSettings.h"

namespace quorvel {

CaptureOptions InMemoryCaptureSettings::loadCaptureOptions() {
  return state_.withLock([](const State& state) { return state.options; });
}

void InMemoryCaptureSettings::saveCaptureOptions(const CaptureOptions& options) {
  // Saving options equal to the stored ones still raises the count.
  state_.withLock([&options](State& state) {
    state.options = options;
    ++state.saves;
  });
}

std::optional<KeyCombination> InMemoryCaptureSettings::loadShortcut(const HotKeyName& name) {
  return state_.withLock([&name](const State& state) -> std::optional<KeyCombination> {
    const auto found = state.shortcuts.find(name);
    if (found == state.shortcuts.end()) return std::nullopt;
    return found->second;
  });
}

void InMemoryCaptureSettings::saveShortcut(const std::optional<KeyCombination>& combination, const HotKeyName& name) {
  state_.withLock([&](State& state) {
    if (combination) {
      // Replaces a combination already stored under the name, where a plain insert would keep the
      // old one.
      state.shortcuts.insert_or_assign(name, *combination);
    } else {
      // Erasing an unknown name does nothing; afterwards the name loads as none, as if never
      // saved.
      state.shortcuts.erase(name);
    }
  });
}

int InMemoryCaptureSettings::saveCount() const {
  return state_.withLock([](const State& state) { return state.saves; });
}

}  // namespace quorvel
