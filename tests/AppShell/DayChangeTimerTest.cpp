#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "AppShell/Services/DayChangeTimer.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

// Puts the process in a time zone whose clock shows 23:59:58 now, so that its midnight comes in about
// two seconds, and puts the zone back after the test.
class TimeZoneNearMidnight {
 public:
  TimeZoneNearMidnight() {
    if (const char* zone = std::getenv("TZ")) previous_ = zone;
    const long utcSecondOfDay = static_cast<long>(std::time(nullptr) % 86400);
    long east = ((86400 - 2 - utcSecondOfDay) % 86400 + 86400) % 86400;
    if (east > 43200) east -= 86400;
    // POSIX zones count the offset westwards.
    const long west = -east;
    const long size = std::labs(west);
    const std::string zone = "QVL" + std::string(west < 0 ? "-" : "+") + std::to_string(size / 3600) + ":" +
                             std::to_string(size / 60 % 60) + ":" + std::to_string(size % 60);
    ::setenv("TZ", zone.c_str(), 1);
    ::tzset();
  }
  ~TimeZoneNearMidnight() {
    if (previous_) {
      ::setenv("TZ", previous_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> previous_;
};

std::tm localTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return local;
}

TEST(DayChangeTimerTest, TellsTheNewDayOnceAtLocalMidnight) {
  int argc = 1;
  char name[] = "DayChangeTimerTest";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  int told = 0;
  std::optional<TimeZoneNearMidnight> zone;
  std::optional<DayChangeTimer> timer;
  // A machine that stalls past the midnight before the timer is armed gets a new zone and a new timer.
  while (!timer) {
    zone.reset();
    zone.emplace();
    timer.emplace([&told] { ++told; });
    if (localTimeNow().tm_hour != 23) timer.reset();
  }
  // However late a loaded machine gets round to it, the call comes once midnight has passed.
  const QDeadlineTimer giveUp(testing::patienceMs);
  while (told == 0 && !giveUp.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  }
  ASSERT_NE(told, 0) << "the new day was never told";
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(told, 1) << "armed for the next midnight, not again at once";
}

}  // namespace
}  // namespace quorvel
