#include "AppShell/Services/DayChangeTimer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdint>
#include <ctime>
#include <utility>

namespace quorvel {

namespace {

std::string localDay(std::time_t at) {
  std::tm local{};
  ::localtime_r(&at, &local);
  char text[16] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

std::time_t nextLocalMidnight(std::time_t now) {
  std::tm local{};
  ::localtime_r(&now, &local);
  local.tm_mday += 1;
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 0;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

}  // namespace

DayChangeTimer::DayChangeTimer(std::function<void()> changed, Clock now)
    : changed_(std::move(changed)), now_(std::move(now)) {
  descriptor_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (descriptor_ < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { woke(); });
  look();
}

DayChangeTimer::~DayChangeTimer() {
  notifier_.reset();
  if (descriptor_ >= 0) ::close(descriptor_);
}

void DayChangeTimer::look() {
  // The date and the midnight to wake at come from one reading of the clock: with two, a midnight
  // passing between them armed the timer for the midnight after, and the day it woke for went untold.
  // The time zone may have changed since the last look.
  ::tzset();
  const std::time_t now = std::chrono::system_clock::to_time_t(now_());
  std::string day = localDay(now);
  const std::time_t midnight = nextLocalMidnight(now);
  nextLook_ = std::chrono::system_clock::from_time_t(midnight);
  itimerspec when{};
  when.it_value.tv_sec = midnight;
  ::timerfd_settime(descriptor_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr);
  const bool first = day_.empty();
  if (day == day_) return;
  day_ = std::move(day);
  if (!first) changed_();
}

void DayChangeTimer::woke() {
  // Expirations, or ECANCELED when the clock was set: either way the date is looked at again.
  std::uint64_t expirations = 0;
  [[maybe_unused]] const ssize_t read = ::read(descriptor_, &expirations, sizeof expirations);
  look();
}

}  // namespace quorvel
