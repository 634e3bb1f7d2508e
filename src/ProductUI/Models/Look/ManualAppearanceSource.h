#pragma once
// An appearance source that a test or a preview sets by hand.
#include "ProductUI/Models/Look/AppearanceSource.h"

namespace quorvel {

class ManualAppearanceSource final : public AppearanceSource {
 public:
  explicit ManualAppearanceSource(DesktopAppearance initial = {}) : current_(initial) {}

  DesktopAppearance current() const override { return current_; }
  Observers::Token observe(Observers::Callback callback) override;

  // Tells the observers only when the value changes.
  void set(DesktopAppearance appearance);

 private:
  DesktopAppearance current_;
  Observers observers_;
};

}  // namespace quorvel
