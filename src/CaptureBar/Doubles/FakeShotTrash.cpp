/*
 * Keeps the error and the list of files in one locked state, so a change of error falls wholly
 * before or after a move.
 */
#include "CaptureBar/Doubles/FakeShotTrash.h"

#include <utility>

namespace quorvel {

Task<Expected<void, ShotTrashError>> FakeShotTrash::moveToTrash(std::filesystem::path file) {
  co_return state_.withLock([&file](State& state) -> Expected<void, ShotTrashError> {
    // The error is not used up: moves keep failing until setError() replaces or clears it.
    if (state.error) return unexpected(*state.error);
    state.trashed.push_back(std::move(file));
    return {};
  });
}

void FakeShotTrash::setError(std::optional<ShotTrashError> error) {
  state_.withLock([error](State& state) { state.error = error; });
}

std::vector<std::filesystem::path> FakeShotTrash::trashed() const {
  return state_.withLock([](const State& state) { return state.trashed; });
}

}  // namespace quorvel
