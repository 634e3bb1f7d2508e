#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "AppShell/Services/DayChangeTimer.h"
#include "OffscreenApplication.h"

namespace quorvel {
namespace {

using std::chrono::system_clock;

// Sets the process's time zone for the test and puts the previous one back after it.
class TimeZone {
 public:
  explicit TimeZone(const std::string& zone) {
    if (const char* previous = std::getenv("TZ")) previous_ = previous;
    ::setenv("TZ", zone.c_str(), 1);
    ::tzset();
  }
  ~TimeZone() {
    if (previous_) {
      ::setenv("TZ", previous_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

// A zone whose clock shows 23:59:58 now, so that its midnight comes in about two seconds.
struct ZoneNearMidnight {
  system_clock::time_point midnight;
  std::optional<TimeZone> zone;

  ZoneNearMidnight() {
    const std::time_t now = system_clock::to_time_t(system_clock::now());
    midnight = system_clock::from_time_t(now + 2);
    long east = ((86400 - 2 - static_cast<long>(now % 86400)) % 86400 + 86400) % 86400;
    if (east > 43200) east -= 86400;
    // POSIX zones count the offset westwards.
    const long west = -east;
    const long size = std::labs(west);
    zone.emplace("QVL" + std::string(west < 0 ? "-" : "+") + std::to_string(size / 3600) + ":" +
                 std::to_string(size / 60 % 60) + ":" + std::to_string(size % 60));
  }
};

class DayChangeTimerTest : public ::testing::Test {
 protected:
  // Handles events until the timer has told a new day, or until it stands armed past `midnight` without
  // having told one, after which it never could. Blocks between events.
  void handleEventsUntilToldOrArmedPast(const DayChangeTimer& timer, system_clock::time_point midnight) {
    while (told_ == 0 && timer.nextLook() <= midnight) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }

  void SetUp() override { testing::offscreenApplication(); }

  int told_ = 0;
};

TEST_F(DayChangeTimerTest, TellsTheNewDayOnceAtLocalMidnight) {
  std::optional<ZoneNearMidnight> zone;
  std::optional<DayChangeTimer> timer;
  // A machine that stalls past the midnight before the timer reads the clock gets a new zone and timer.
  while (!timer) {
    zone.reset();
    zone.emplace();
    timer.emplace([this] { ++told_; });
    if (timer->nextLook() != zone->midnight) timer.reset();
  }
  handleEventsUntilToldOrArmedPast(*timer, zone->midnight);
  ASSERT_EQ(told_, 1) << "the timer went past the midnight without telling the new day";
  EXPECT_EQ(timer->nextLook(), zone->midnight + std::chrono::hours(24)) << "armed for the next midnight";
}

// The clock the timer fires on can be read just before midnight after it fired (the seconds of a coarse
// clock lag), and just after it on the next reading. Whichever reading crosses midnight, the new day is
// told once.
TEST_F(DayChangeTimerTest, AReadingOfTheClockThatCrossesMidnightNeverLosesTheDay) {
  const TimeZone utc("UTC0");
  // A midnight already past, so that a timer armed for it fires at once.
  const std::time_t now = system_clock::to_time_t(system_clock::now());
  const system_clock::time_point midnight = system_clock::from_time_t(now - now % 86400);
  for (int readingsBefore = 1; readingsBefore <= 5; ++readingsBefore) {
    SCOPED_TRACE("readings before midnight: " + std::to_string(readingsBefore));
    told_ = 0;
    int readings = 0;
    const DayChangeTimer timer([this] { ++told_; },
                               [&] {
                                 return ++readings <= readingsBefore ? midnight - std::chrono::milliseconds(1)
                                                                     : midnight + std::chrono::milliseconds(1);
                               });
    handleEventsUntilToldOrArmedPast(timer, midnight);
    EXPECT_EQ(told_, 1);
    EXPECT_EQ(timer.nextLook(), midnight + std::chrono::hours(24));
  }
}

}  // namespace
}  // namespace quorvel
