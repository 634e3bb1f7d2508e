#pragma once
// Follows the recording feature and hands every changed indicator and notice to the recording
// interface: the status item with its clock and the notice panel. Every clock change hands on a new
// indicator; a standing notice is handed on again only when its case or message changes.
#include <optional>

#include "ProductUI/Models/Observation/FollowingPresenter.h"
#include "ProductUI/Models/Recording/RecordingIndicator.h"
#include "ProductUI/Models/Recording/RecordingNotice.h"
#include "Recording/RecordingControlling.h"

namespace quorvel {

struct RecordingShowing {
  using Controller = RecordingControlling;
  using Indicator = RecordingIndicator;
  using Notice = RecordingNotice;

  static std::optional<RecordingIndicator> indicator(const RecordingControlling& controller) {
    return RecordingIndicator::from(controller.state());
  }
  static std::optional<RecordingNotice> notice(const RecordingControlling& controller) {
    return RecordingNotice::from(controller.state(), controller.recoveryMessage());
  }
};

using RecordingPresenter = FollowingPresenter<RecordingShowing>;

}  // namespace quorvel
