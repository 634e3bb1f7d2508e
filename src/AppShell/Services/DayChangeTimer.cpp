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

DayChangeTimer::DayChangeTimer(std::function<void()> changed) : changed_(std::move(changed)) {
  descriptor_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (descriptor_ < 0) return;
  day_ = localDay(std::time(nullptr));
  notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { woke(); });
  arm();
}

DayChangeTimer::~DayChangeTimer() {
  notifier_.reset();
  if (descriptor_ >= 0) ::close(descriptor_);
}

void DayChangeTimer::arm() {
  // The time zone may have changed since the last arming.
  ::tzset();
  itimerspec when{};
  when.it_value.tv_sec = nextLocalMidnight(std::time(nullptr));
  ::timerfd_settime(descriptor_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr);
}

void DayChangeTimer::woke() {
  // Expirations, or ECANCELED when the clock was set: either way the date is looked at again.
  std::uint64_t expirations = 0;
  [[maybe_unused]] const ssize_t read = ::read(descriptor_, &expirations, sizeof expirations);
  ::tzset();
  std::string day = localDay(std::time(nullptr));
  arm();
  if (day == day_) return;
  day_ = std::move(day);
  changed_();
}

}  // namespace quorvel
