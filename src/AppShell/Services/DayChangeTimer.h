#pragma once
// Tells when the local calendar day changes: a timerfd on the real-time clock, armed for the next local
// midnight and cancelled by the kernel when the clock is set, so that a clock change, a time-zone change
// and a machine waking after midnight are all noticed. Each wake compares the local date with the last
// one seen and re-arms.
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace quorvel {

class DayChangeTimer {
 public:
  // `changed` runs on the main thread once per new local day. Needs the Qt application.
  explicit DayChangeTimer(std::function<void()> changed);
  ~DayChangeTimer();
  DayChangeTimer(const DayChangeTimer&) = delete;
  DayChangeTimer& operator=(const DayChangeTimer&) = delete;

 private:
  void arm();
  void woke();

  std::function<void()> changed_;
  int descriptor_ = -1;
  std::string day_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace quorvel
