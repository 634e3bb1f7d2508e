#pragma once
// Keeps the computer from idle sleep while a series runs, with one hold named after the product.
// Called on the main executor.
#include <memory>
#include <optional>
#include <string>

#include "CaptureBar/Series/SeriesWakefulness.h"
#include "QuorvelCore/Desktop/IdleSleepAssertion.h"
#include "QuorvelCore/Desktop/SleepInhibiting.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

class LiveSeriesWakefulness final : public SeriesWakefulness {
 public:
  LiveSeriesWakefulness(const ProductIdentity& identity, std::shared_ptr<SleepInhibiting> inhibitor);

  void begin() override;
  void end() override;

 private:
  std::string reason_;
  std::shared_ptr<SleepInhibiting> inhibitor_;
  std::optional<IdleSleepAssertion> assertion_;
};

}  // namespace quorvel
