/*
 * Chooses the table key and arguments for each text of a series. The public functions go through
 * text(), which fixes the table, and sentence() leaves ended notices to ending(). Sizes and times
 * are formatted for the current locale before they are put in as arguments. Switches over enums
 * end in a fallback after the last case, so a value outside the listed ones still gets a text.
 */
#include "ProductUI/Models/Series/SeriesTexts.h"

#include <string>
#include <utility>

#include "CaptureBar/Series/SeriesTerms.h"
#include "ProductUI/Models/Texts/Calendar.h"
#include "ProductUI/Models/Texts/DateTexts.h"
#include "ProductUI/Models/Texts/QuantityTexts.h"
#include "ProductUI/Models/Texts/TextLocale.h"

namespace quorvel::L10n::Series {

namespace {

// The one place that names the table, so callers give only a key and the arguments its text
// expects.
LocalizedText text(std::string_view key, std::vector<TextArgument> arguments = {}) {
  return LocalizedText::make("Series", key, std::move(arguments));
}

// Picks the sentence for how a series ended. Only some sentences take arguments: the number kept,
// the longest duration or the product name.
LocalizedText ending(const SeriesEnding& ending, std::string_view productName) {
  using Kind = SeriesEnding::Kind;
  switch (ending.kind) {
    case Kind::stopped:
      return text("series.ended.byPerson", {ending.kept});
    case Kind::atLongest:
      // The order of the arguments matters: first the limit in hours, then the number of
      // screenshots kept.
      return text("series.ended.longest", {SeriesTerms::longestHours, ending.kept});
    case Kind::diskFull:
      return text("series.ended.diskFull");
    case Kind::windowGone:
      return text("series.ended.windowGone");
    case Kind::displayGone:
      return text("series.ended.displayGone");
    case Kind::computerSlept:
      return text("series.ended.macSlept");
    case Kind::userSwitched:
      return text("series.ended.userSwitched");
    case Kind::notAllowed:
      return text("series.ended.notAllowed", {std::string(productName)});
    case Kind::captureEnded:
      return text("series.ended.captureEnded");
    case Kind::notSaved:
      return text("series.ended.notSaved");
    case Kind::notStarted:
      // The refusal is read only for a series that never started; the other endings ignore it.
      switch (ending.refusal) {
        case SeriesRefusal::diskFull:
          return text("series.notStarted.diskFull");
        case SeriesRefusal::notAllowed:
          return text("series.notStarted.notAllowed", {std::string(productName)});
        case SeriesRefusal::captureFailed:
          break;
      }
      // Reached for captureFailed and for any refusal without a case of its own.
      return text("series.notStarted.captureFailed");
    case Kind::noScreenshot:
      break;
  }
  // Serves noScreenshot, which leaves the switch by its break, and any ending not listed.
  return text("series.ended.noScreenshot");
}

}  // namespace

LocalizedText indicatorTitle(const SeriesIndicator& indicator) {
  return text("series.indicator.title", {indicator.kept});
}

// Takes the same count as the title but has its own key, so the two can be worded differently.
LocalizedText indicatorLabel(const SeriesIndicator& indicator) {
  return text("series.indicator.label", {indicator.kept});
}

LocalizedText indicatorHelp() { return text("series.indicator.help"); }
LocalizedText controlsTitle() { return text("series.controls.title"); }

LocalizedText interval(SeriesInterval interval) {
  switch (interval) {
    case SeriesInterval::oneSecond:
      return text("series.controls.interval.oneSecond");
    case SeriesInterval::threeSeconds:
      return text("series.controls.interval.threeSeconds");
    case SeriesInterval::tenSeconds:
      return text("series.controls.interval.tenSeconds");
  }
  // An interval outside the three cases is shown as one second.
  return text("series.controls.interval.oneSecond");
}

LocalizedText kept(std::int64_t screenshots) { return text("series.controls.kept", {screenshots}); }
LocalizedText unchanged(std::int64_t frames) { return text("series.controls.unchanged", {frames}); }

LocalizedText saved(std::int64_t bytes) {
  // The locale is read at the time of the call, so a text made earlier keeps the number format it
  // was made with.
  return text("series.controls.saved", {QuantityTexts::byteCount(bytes, TextLocale::current())});
}

LocalizedText endsBy(std::chrono::system_clock::time_point time) {
  // With no date style only the clock time is written, so an end after midnight shows no day.
  const auto clock = DateTexts::text(time, DateTexts::DateStyle::none, DateTexts::TimeStyle::shortened,
                                     Calendar::current(), TextLocale::current());
  return text("series.controls.endsBy", {clock});
}

LocalizedText later() { return text("series.controls.later"); }
LocalizedText finishing() { return text("series.controls.finishing"); }
LocalizedText stop() { return text("series.action.stop"); }
LocalizedText stopHelp() { return text("series.action.stop.help"); }

LocalizedText heading(SeriesNotice::Heading heading) {
  using Heading = SeriesNotice::Heading;
  switch (heading) {
    case Heading::reminder:
      return text("series.reminder.heading");
    case Heading::saved:
      return text("series.notice.heading.saved");
    case Heading::stopped:
      return text("series.notice.heading.stopped");
    case Heading::notStarted:
      return text("series.notice.heading.notStarted");
    case Heading::recovered:
      return text("series.notice.heading.recovered");
  }
  // An unlisted heading reads as stopped, in line with the default in SeriesNotice::heading().
  return text("series.notice.heading.stopped");
}

LocalizedText sentence(const SeriesNotice& notice, std::string_view productName) {
  switch (notice.kind) {
    case SeriesNotice::Kind::ended:
      return ending(notice.ending, productName);
    case SeriesNotice::Kind::recovered:
      // Here the product name comes first and the count second.
      return text("series.recovered", {std::string(productName), notice.count});
    case SeriesNotice::Kind::reminder:
      break;
  }
  // The reminder leaves the switch by its break and takes no arguments.
  return text("series.reminder.body");
}

std::optional<LocalizedText> note(const SeriesNotice& notice) {
  // An empty result, not an empty text, tells the caller that there is no note to lay out.
  if (notice.kind != SeriesNotice::Kind::reminder) return std::nullopt;
  return text("series.reminder.once");
}

LocalizedText action(SeriesNotice::Action action) {
  using Action = SeriesNotice::Action;
  switch (action) {
    case Action::cancel:
      return text("series.action.cancel");
    case Action::continueSeries:
      return text("series.action.continue");
    case Action::ok:
      return text("series.action.ok");
    case Action::show:
      return text("series.action.show");
  }
  // An unlisted action is labelled as ok.
  return text("series.action.ok");
}

}  // namespace quorvel::L10n::Series
