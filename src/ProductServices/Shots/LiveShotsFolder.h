#pragma once
// Screenshots, series and GIF exports go into the library folder under the person's Pictures folder.
#include "CaptureBar/Shots/ShotsFolderLocating.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

class LiveShotsFolder final : public ShotsFolderLocating {
 public:
  explicit LiveShotsFolder(ProductIdentity identity) : identity_(std::move(identity)) {}

  // The XDG Pictures folder (~/Pictures when none is configured) and the library folder's name.
  std::filesystem::path shotsFolder() const override;

 private:
  ProductIdentity identity_;
};

}  // namespace quorvel
