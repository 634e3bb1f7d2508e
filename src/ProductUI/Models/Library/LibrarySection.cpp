/*
 * Cuts a list of items into runs that share a calendar day in a given time zone, titling each run
 * today, yesterday or by date. daySections walks the list once and asks Days for a day's bounds
 * only when an item falls outside the current ones. Days tries a table shared by the whole process
 * first, then ICU, and falls back on plain 24 hour days.
 */
#include "ProductUI/Models/Library/LibrarySection.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace quorvel {
namespace {

using TimePoint = std::chrono::system_clock::time_point;
using Milliseconds = std::chrono::duration<double, std::milli>;

// UDate counts milliseconds since 1970 as a double, so finer parts of the time stay as a fraction.
UDate toUDate(TimePoint time) { return std::chrono::duration_cast<Milliseconds>(time.time_since_epoch()).count(); }

TimePoint fromUDate(UDate date) {
  return TimePoint(std::chrono::duration_cast<TimePoint::duration>(Milliseconds(date)));
}

// A calendar of its own for one cutting: ICU calendars keep state between calls.
class Days {
 public:
  explicit Days(const Calendar& calendar) : zone_(calendar.timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the time zone.
    calendar_ = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZone)), status);
    // Without a calendar, startOfDay and added give none and interval falls back.
    if (U_FAILURE(status)) calendar_.reset();
  }

  struct Interval {
    UDate start;
    UDate end;
  };

  // The calendar day holding the moment; a plain 24 hours from its start where the calendar can't tell.
  Interval interval(UDate moment) {
    if (const auto known = knownInterval(moment)) return *known;
    const std::optional<UDate> start = startOfDay(moment);
    // Rounds down, not towards zero, so that a moment before 1970 gets a start at or before it: -1
    // gives -86,400,000.
    const UDate from = start.value_or(std::floor(moment / dayMilliseconds) * dayMilliseconds);
    const std::optional<UDate> next = added(from, 1);
    const Interval made{from, next && *next > from ? *next : from + dayMilliseconds};
    // A day whose start or next date the calendar could not give is not kept.
    if (start && next) remember(made);
    return made;
  }

  std::optional<UDate> startOfDay(UDate moment) {
    if (!calendar_) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    calendar_->setTime(moment, status);
    calendar_->set(UCAL_HOUR_OF_DAY, 0);
    calendar_->set(UCAL_MINUTE, 0);
    calendar_->set(UCAL_SECOND, 0);
    calendar_->set(UCAL_MILLISECOND, 0);
    const UDate start = calendar_->getTime(status);
    return U_SUCCESS(status) ? std::optional<UDate>(start) : std::nullopt;
  }

  // Steps calendar dates instead of adding milliseconds, so that a day can last 23 or 25 hours
  // when the clocks change.
  std::optional<UDate> added(UDate moment, int days) {
    if (!calendar_) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    calendar_->setTime(moment, status);
    calendar_->add(UCAL_DATE, days, status);
    const UDate result = calendar_->getTime(status);
    return U_SUCCESS(status) ? std::optional<UDate>(result) : std::nullopt;
  }

 private:
  static constexpr double dayMilliseconds = 86'400'000.0;

  // The days of a zone never change, and a window cuts the same days after every change of its list:
  // days computed once are kept, by zone, start to end.
  using KnownDays = std::map<UDate, UDate>;
  static std::mutex& knownLock() {
    static std::mutex lock;
    return lock;
  }
  static std::unordered_map<std::string, KnownDays>& known() {
    static std::unordered_map<std::string, KnownDays> days;
    return days;
  }

  std::optional<Interval> knownInterval(UDate moment) const {
    const std::lock_guard lock(knownLock());
    const KnownDays& days = known()[zone_];
    // The last start at or before the moment is the only candidate; its end must be checked too,
    // because days between known ones may be absent.
    auto found = days.upper_bound(moment);
    if (found == days.begin()) return std::nullopt;
    --found;
    if (moment >= found->first && moment < found->second) return Interval{found->first, found->second};
    return std::nullopt;
  }

  void remember(const Interval& interval) const {
    const std::lock_guard lock(knownLock());
    // The lock is not held while a day is computed, so another thread may have stored it already;
    // emplace then keeps the entry there.
    known()[zone_].emplace(interval.start, interval.end);
  }

  std::string zone_;
  std::unique_ptr<icu::GregorianCalendar> calendar_;
};

}  // namespace

// Items must come in list order, since only neighbours are joined: a day that turns up again after
// another gets a second section. With days A, A, B, B, B the loop closes [0, 2) at index 2 and the
// last call closes [2, 5).
std::vector<LibrarySection> daySections(const std::vector<SharedLibraryItem>& items, const Calendar& calendar,
                                        TimePoint now) {
  std::vector<LibrarySection> sections;
  if (items.empty()) return sections;
  Days days(calendar);
  const UDate today = days.interval(toUDate(now)).start;
  // None when the calendar fails; the day before today is then titled by its date.
  const std::optional<UDate> yesterday = days.added(today, -1);
  const auto close = [&](UDate start, std::size_t begin, std::size_t end) {
    const LibraryDayTitle title = start == today                     ? LibraryDayTitle::today()
                                  : yesterday && start == *yesterday ? LibraryDayTitle::yesterday()
                                                                     : LibraryDayTitle::date(fromUDate(start));
    sections.push_back({fromUDate(start), title, begin, end});
  };
  Days::Interval current = days.interval(toUDate(items.front()->createdAt));
  std::size_t begin = 0;
  for (std::size_t index = 1; index < items.size(); ++index) {
    const UDate created = toUDate(items[index]->createdAt);
    if (created >= current.start && created < current.end) continue;
    close(current.start, begin, index);
    current = days.interval(created);
    begin = index;
  }
  close(current.start, begin, items.size());
  return sections;
}

}  // namespace quorvel
