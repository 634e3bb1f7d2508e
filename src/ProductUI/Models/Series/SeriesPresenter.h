#pragma once
// Follows the series feature and hands every changed indicator and notice to the series interface:
// the status item's count and the notice panel. Each change of the feature schedules one step on the
// main executor (several changes before it runs make one step, which reads the latest state); the step
// hands on the indicator, then the notice, each only when it differs from the last one handed on. The
// scheduled step holds the presenter weakly. Main executor only; made by make().
#include <functional>
#include <memory>
#include <optional>

#include "CaptureBar/Series/SeriesControlling.h"
#include "ProductUI/Models/Series/SeriesIndicator.h"
#include "ProductUI/Models/Series/SeriesNotice.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

class SeriesPresenter : public std::enable_shared_from_this<SeriesPresenter> {
 public:
  using ShowIndicator = std::function<void(const std::optional<SeriesIndicator>&)>;
  using ShowNotice = std::function<void(const std::optional<SeriesNotice>&)>;

  // Reads and hands on nothing until start().
  static std::shared_ptr<SeriesPresenter> make(Executor& mainExecutor, std::shared_ptr<SeriesControlling> controller,
                                               ShowIndicator showIndicator, ShowNotice showNotice);

  // Hands on the present state at once, then follows; a second call does nothing.
  void start();
  // Stops following; what was handed on stays where it is shown, and a step already scheduled does
  // nothing.
  void stop();
  bool isFollowing() const { return isFollowing_; }

  // The last values handed on.
  const std::optional<SeriesIndicator>& indicator() const { return indicator_; }
  const std::optional<SeriesNotice>& notice() const { return notice_; }

 private:
  SeriesPresenter(Executor& mainExecutor, std::shared_ptr<SeriesControlling> controller, ShowIndicator showIndicator,
                  ShowNotice showNotice);

  void schedule();
  void step();

  Executor& main_;
  std::shared_ptr<SeriesControlling> controller_;
  ShowIndicator showIndicator_;
  ShowNotice showNotice_;
  std::optional<SeriesIndicator> indicator_;
  std::optional<SeriesNotice> notice_;
  bool isFollowing_ = false;
  bool stepScheduled_ = false;
  Observers::Token following_;
};

}  // namespace quorvel
