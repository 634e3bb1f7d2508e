#pragma once
// Hands each saved shot to several sinks, strictly one after the other in list order: a sink receives
// the shot only once the one before it has returned. The group runs on its caller's executor; each
// sink moves to its own.
#include <memory>
#include <vector>

#include "CaptureBar/Shots/ShotSink.h"

namespace quorvel {

class ShotSinkGroup final : public ShotSink {
 public:
  explicit ShotSinkGroup(std::vector<std::shared_ptr<ShotSink>> sinks);

  Task<void> shotSaved(SavedShot shot) override;

  std::vector<std::shared_ptr<ShotSink>> sinks;
};

}  // namespace quorvel
