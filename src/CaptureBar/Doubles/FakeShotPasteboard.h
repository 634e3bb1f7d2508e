#pragma once
// The clipboard in memory: keeps the pictures it accepts, in call order, and can run a probe at every
// copy, accepted or not, to see what had happened by then. Used on the main executor.
#include <functional>
#include <memory>
#include <vector>

#include "CaptureBar/Shots/ShotPasteboard.h"

namespace quorvel {

class FakeShotPasteboard final : public ShotPasteboard {
 public:
  using Probe = std::function<void(const std::shared_ptr<const ShotPicture>&)>;

  explicit FakeShotPasteboard(bool accepts) : accepts(accepts) {}

  // Runs `onCopy` first, then keeps the picture when it accepts; answers `accepts`.
  bool copy(std::shared_ptr<const ShotPicture> picture) override;

  const std::vector<std::shared_ptr<const ShotPicture>>& pictures() const { return pictures_; }

  bool accepts;
  Probe onCopy;

 private:
  std::vector<std::shared_ptr<const ShotPicture>> pictures_;
};

}  // namespace quorvel
