#include "CaptureBar/Shots/ShotSinkGroup.h"

#include <utility>

namespace quorvel {

ShotSinkGroup::ShotSinkGroup(std::vector<std::shared_ptr<ShotSink>> sinks) : sinks(std::move(sinks)) {}

Task<void> ShotSinkGroup::shotSaved(SavedShot shot) {
  // The members are read once, before the first suspension.
  const std::vector<std::shared_ptr<ShotSink>> members = sinks;
  for (const std::shared_ptr<ShotSink>& sink : members) {
    co_await sink->shotSaved(shot);
  }
}

}  // namespace quorvel
