#pragma once
// Tells when the local calendar day changes: a timerfd on the real-time clock, armed for the next local
// midnight and cancelled by the kernel when the clock is set, so that a clock change, a time-zone change
// and a machine waking after midnight are all noticed. Each wake compares the local date with the last
// one seen and re-arms.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace quorvel {

class DayChangeTimer {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // `changed` runs on the main thread once per new local day. `now` reads the clock the timer fires on;
  // the real-time clock unless a test scripts it. Needs the Qt application.
  explicit DayChangeTimer(std::function<void()> changed, Clock now = std::chrono::system_clock::now);
  ~DayChangeTimer();
  DayChangeTimer(const DayChangeTimer&) = delete;
  DayChangeTimer& operator=(const DayChangeTimer&) = delete;

  // The local midnight the timer is armed for.
  std::chrono::system_clock::time_point nextLook() const { return nextLook_; }

 private:
  void look();
  void woke();

  std::function<void()> changed_;
  Clock now_;
  int descriptor_ = -1;
  std::string day_;
  std::chrono::system_clock::time_point nextLook_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace quorvel
