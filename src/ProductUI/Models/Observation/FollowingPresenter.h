#pragma once
// Follows a feature that is shown as a status item and a notice, and hands every changed indicator and
// notice to the feature's interface. Each change of the feature schedules one step on the main executor
// (several changes before it runs make one step, which reads the latest state); the step hands on the
// indicator, then the notice, each only when it differs from the last one handed on. The scheduled step
// holds the presenter weakly. Main executor only; made by make().
//
// `Showing` names the feature's `Controller`, its `Indicator` and `Notice`, and derives both from the
// controller with `indicator(const Controller&)` and `notice(const Controller&)`.
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

template <class Showing>
class FollowingPresenter : public std::enable_shared_from_this<FollowingPresenter<Showing>> {
 public:
  using Controller = typename Showing::Controller;
  using Indicator = typename Showing::Indicator;
  using Notice = typename Showing::Notice;
  using ShowIndicator = std::function<void(const std::optional<Indicator>&)>;
  using ShowNotice = std::function<void(const std::optional<Notice>&)>;

  // Reads and hands on nothing until start().
  static std::shared_ptr<FollowingPresenter> make(Executor& mainExecutor, std::shared_ptr<Controller> controller,
                                                  ShowIndicator showIndicator, ShowNotice showNotice) {
    return std::shared_ptr<FollowingPresenter>(
        new FollowingPresenter(mainExecutor, std::move(controller), std::move(showIndicator), std::move(showNotice)));
  }

  // Hands on the present state at once, then follows; a second call does nothing.
  void start() {
    if (isFollowing_) return;
    isFollowing_ = true;
    following_ = controller_->observe([this] { schedule(); });
    step();
  }
  // Stops following; what was handed on stays where it is shown, and a step already scheduled does
  // nothing.
  void stop() {
    isFollowing_ = false;
    following_.reset();
  }
  bool isFollowing() const { return isFollowing_; }

  // The last values handed on.
  const std::optional<Indicator>& indicator() const { return indicator_; }
  const std::optional<Notice>& notice() const { return notice_; }

 private:
  FollowingPresenter(Executor& mainExecutor, std::shared_ptr<Controller> controller, ShowIndicator showIndicator,
                     ShowNotice showNotice)
      : main_(mainExecutor),
        controller_(std::move(controller)),
        showIndicator_(std::move(showIndicator)),
        showNotice_(std::move(showNotice)) {}

  void schedule() {
    if (stepScheduled_) return;
    stepScheduled_ = true;
    main_.enqueue([weak = this->weak_from_this()] {
      const auto presenter = weak.lock();
      if (!presenter) return;
      presenter->stepScheduled_ = false;
      presenter->step();
    });
  }

  void step() {
    if (!isFollowing_) return;
    const std::optional<Indicator> indicator = Showing::indicator(*controller_);
    const std::optional<Notice> notice = Showing::notice(*controller_);
    if (indicator != indicator_) {
      indicator_ = indicator;
      showIndicator_(indicator_);
    }
    if (notice != notice_) {
      notice_ = notice;
      showNotice_(notice_);
    }
  }

  Executor& main_;
  std::shared_ptr<Controller> controller_;
  ShowIndicator showIndicator_;
  ShowNotice showNotice_;
  std::optional<Indicator> indicator_;
  std::optional<Notice> notice_;
  bool isFollowing_ = false;
  bool stepScheduled_ = false;
  Observers::Token following_;
};

}  // namespace quorvel
