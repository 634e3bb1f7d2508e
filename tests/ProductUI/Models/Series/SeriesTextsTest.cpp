/*
 * Ties the texts of L10n::Series to their keys and arguments and checks a few resolved English
 * sentences. The expected calls go to GetterCalls while the variables at namespace scope are
 * initialized, each pairing the text a getter returned with the key and arguments expected of it.
 * The tests below cover what such a list can't show: that a note is absent, and how a count or a
 * product name comes out in the finished sentence.
 */
#include "ProductUI/Models/Series/SeriesTexts.h"

#include <gtest/gtest.h>

#include "../Texts/GetterCalls.h"
#include "../Texts/TextSamples.h"
#include "ProductUI/Models/Texts/Calendar.h"
#include "ProductUI/Models/Texts/DateTexts.h"
#include "ProductUI/Models/Texts/QuantityTexts.h"
#include "ProductUI/Models/Texts/TextLocale.h"

namespace quorvel {
namespace {

namespace Series = L10n::Series;

using TextSamples::product;
// 2026-12-14 15:07:00 UTC.
const auto endsAt = std::chrono::sys_days(std::chrono::year(2026) / 12 / 14) + std::chrono::minutes(907);

// Builds the expected call for the sentence of an ending. Each sentence is given the product, yet
// only the two notAllowed keys expect it as an argument. Counts are just as selective: stopped
// expects its own, atLongest with 50 expects the hours first and then the count, {24, 50}, and
// diskFull with 12 expects no arguments at all.
GetterCalls::Call ended(SeriesEnding ending, std::string key, std::vector<TextArgument> arguments = {}) {
  return {Series::sentence(SeriesNotice::ended(ending), product), "Series", std::move(key), std::move(arguments)};
}

// The variable gives add a place to run during initialization. It stays below endsAt, which it
// uses, because variables at namespace scope are initialized from top to bottom within a file.
// Counts are written as std::int64_t to go with %lld and pass through as given, even
// unchanged(-1). For saved and endsBy the expected argument is formatted here with the current
// locale, so those entries follow the machine's settings instead of one fixed spelling. Reading
// the reminder's note with * requires that the reminder has one.
const bool seriesCallsAdded = GetterCalls::add({
    {Series::indicatorTitle({0, true}), "Series", "series.indicator.title %lld", {std::int64_t{0}}},
    {Series::indicatorLabel({0, false}), "Series", "series.indicator.label %lld", {std::int64_t{0}}},
    {Series::indicatorHelp(), "Series", "series.indicator.help"},
    {Series::controlsTitle(), "Series", "series.controls.title"},
    {Series::interval(SeriesInterval::oneSecond), "Series", "series.controls.interval.oneSecond"},
    {Series::interval(SeriesInterval::threeSeconds), "Series", "series.controls.interval.threeSeconds"},
    {Series::interval(SeriesInterval::tenSeconds), "Series", "series.controls.interval.tenSeconds"},
    {Series::kept(12), "Series", "series.controls.kept %lld", {std::int64_t{12}}},
    {Series::unchanged(-1), "Series", "series.controls.unchanged %lld", {std::int64_t{-1}}},
    {Series::saved(1'250'000),
     "Series",
     "series.controls.saved %@",
     {QuantityTexts::byteCount(1'250'000, TextLocale::current())}},
    {Series::endsBy(endsAt),
     "Series",
     "series.controls.endsBy %@",
     {DateTexts::text(endsAt, DateTexts::DateStyle::none, DateTexts::TimeStyle::shortened, Calendar::current(),
                      TextLocale::current())}},
    {Series::later(), "Series", "series.controls.later"},
    {Series::finishing(), "Series", "series.controls.finishing"},
    {Series::stop(), "Series", "series.action.stop"},
    {Series::stopHelp(), "Series", "series.action.stop.help"},
    {Series::heading(SeriesNotice::Heading::reminder), "Series", "series.reminder.heading"},
    {Series::heading(SeriesNotice::Heading::saved), "Series", "series.notice.heading.saved"},
    {Series::heading(SeriesNotice::Heading::stopped), "Series", "series.notice.heading.stopped"},
    {Series::heading(SeriesNotice::Heading::notStarted), "Series", "series.notice.heading.notStarted"},
    {Series::heading(SeriesNotice::Heading::recovered), "Series", "series.notice.heading.recovered"},
    {Series::sentence(SeriesNotice::reminder(), product), "Series", "series.reminder.body"},
    {Series::sentence(SeriesNotice::recovered(2), product),
     "Series",
     "series.recovered %@ %lld",
     {product, std::int64_t{2}}},
    {*Series::note(SeriesNotice::reminder()), "Series", "series.reminder.once"},
    {Series::action(SeriesNotice::Action::cancel), "Series", "series.action.cancel"},
    {Series::action(SeriesNotice::Action::continueSeries), "Series", "series.action.continue"},
    {Series::action(SeriesNotice::Action::ok), "Series", "series.action.ok"},
    {Series::action(SeriesNotice::Action::show), "Series", "series.action.show"},
    ended(SeriesEnding::ran(SeriesEnding::Kind::stopped, 0), "series.ended.byPerson %lld", {std::int64_t{0}}),
    ended(SeriesEnding::ran(SeriesEnding::Kind::atLongest, 50), "series.ended.longest %lld %lld",
          {std::int64_t{24}, std::int64_t{50}}),
    ended(SeriesEnding::ran(SeriesEnding::Kind::diskFull, 12), "series.ended.diskFull"),
    ended(SeriesEnding::ran(SeriesEnding::Kind::windowGone, 3), "series.ended.windowGone"),
    ended(SeriesEnding::ran(SeriesEnding::Kind::displayGone, 3), "series.ended.displayGone"),
    ended(SeriesEnding::ran(SeriesEnding::Kind::computerSlept, 3), "series.ended.macSlept"),
    ended(SeriesEnding::ran(SeriesEnding::Kind::userSwitched, 3), "series.ended.userSwitched"),
    ended(SeriesEnding::ran(SeriesEnding::Kind::notAllowed, 3), "series.ended.notAllowed %@", {product}),
    ended(SeriesEnding::ran(SeriesEnding::Kind::captureEnded, 3), "series.ended.captureEnded"),
    ended(SeriesEnding::ran(SeriesEnding::Kind::notSaved, 3), "series.ended.notSaved"),
    ended(SeriesEnding::noScreenshot(), "series.ended.noScreenshot"),
    ended(SeriesEnding::notStarted(SeriesRefusal::diskFull), "series.notStarted.diskFull"),
    ended(SeriesEnding::notStarted(SeriesRefusal::notAllowed), "series.notStarted.notAllowed %@", {product}),
    ended(SeriesEnding::notStarted(SeriesRefusal::captureFailed), "series.notStarted.captureFailed"),
});

// The note is optional, so its absence is checked here for a recovery, an ending after a run and a
// series that never started. The list above covers the reminder, which has one.
TEST(SeriesTexts, OnlyTheReminderHasANote) {
  EXPECT_FALSE(Series::note(SeriesNotice::recovered(1)));
  EXPECT_FALSE(Series::note(SeriesNotice::ended(SeriesEnding::ran(SeriesEnding::Kind::stopped, 4))));
  EXPECT_FALSE(Series::note(SeriesNotice::ended(SeriesEnding::notStarted(SeriesRefusal::diskFull))));
}

// The locale is fixed to "en", so these results don't depend on the language of the machine that
// runs the test.
TEST(SeriesTexts, CountsChooseTheirPluralForm) {
  EXPECT_EQ(Series::kept(1).inLocale("en").resolved(), "1 screenshot kept");
  // English uses the plural for zero, so 0 must not share the singular form that 1 takes.
  EXPECT_EQ(Series::kept(0).inLocale("en").resolved(), "0 screenshots kept");
  // The product name here contains markup characters, an apostrophe and something that looks like
  // a placeholder. It must come out exactly as it went in: not escaped, and with its {0} not
  // filled in by a second round of substitution.
  EXPECT_EQ(Series::sentence(SeriesNotice::recovered(1), "<b>&'{0}").inLocale("en").resolved(),
            "<b>&'{0} repaired 1 series left unfinished last time and added it to the library.");
  // This sentence puts its count after a colon, so a count of 1 reads correctly without a singular
  // form. The hours are the first argument and the count is the second.
  EXPECT_EQ(Series::sentence(SeriesNotice::ended(SeriesEnding::ran(SeriesEnding::Kind::atLongest, 1)), product)
                .inLocale("en")
                .resolved(),
            "The series stopped after 24 hours, the longest a series runs. Screenshots kept: 1.");
}

}  // namespace
}  // namespace quorvel
