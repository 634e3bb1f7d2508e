#pragma once
// Follows the series feature and hands every changed indicator and notice to the series interface:
// the status item's count and the notice panel.
#include <optional>

#include "CaptureBar/Series/SeriesControlling.h"
#include "ProductUI/Models/Observation/FollowingPresenter.h"
#include "ProductUI/Models/Series/SeriesIndicator.h"
#include "ProductUI/Models/Series/SeriesNotice.h"

namespace quorvel {

struct SeriesShowing {
  using Controller = SeriesControlling;
  using Indicator = SeriesIndicator;
  using Notice = SeriesNotice;

  static std::optional<SeriesIndicator> indicator(const SeriesControlling& controller) {
    return SeriesIndicator::from(controller.state());
  }
  static std::optional<SeriesNotice> notice(const SeriesControlling& controller) {
    return SeriesNotice::from(controller.state());
  }
};

using SeriesPresenter = FollowingPresenter<SeriesShowing>;

}  // namespace quorvel
