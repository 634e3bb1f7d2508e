/*
 * Maps a series state to a notice and derives the notice's heading, tone, symbol, buttons and keys
 * from its kind and, for an ended series, from how it ended. perform() turns the chosen button
 * into a call on the controller. For example, an ending of windowGone gives the stopped heading,
 * the attention tone with its circled exclamation mark, and the buttons show and ok.
 */
#include "ProductUI/Models/Series/SeriesNotice.h"

#include <utility>
#include <variant>

namespace quorvel {

std::optional<SeriesNotice> SeriesNotice::from(const SeriesState& state) {
  if (std::holds_alternative<SeriesState::Reminder>(state.value)) return reminder();
  if (const auto* done = std::get_if<SeriesState::Ended>(&state.value)) return ended(done->ending);
  if (const auto* repaired = std::get_if<SeriesState::Recovered>(&state.value)) return recovered(repaired->count);
  return std::nullopt;
}

SeriesNotice::Heading SeriesNotice::heading() const {
  switch (kind) {
    case Kind::reminder:
      return Heading::reminder;
    case Kind::recovered:
      return Heading::recovered;
    case Kind::ended:
      break;
  }
  // Only an ended notice gets here; for the other kinds the ending is just a default value.
  switch (ending.kind) {
    case SeriesEnding::Kind::stopped:
    case SeriesEnding::Kind::atLongest:
      return Heading::saved;
    case SeriesEnding::Kind::notStarted:
      return Heading::notStarted;
    // Takes every other ending, so a newly added kind is headed as stopped until it gets its own
    // case.
    default:
      return Heading::stopped;
  }
}

SeriesNotice::Tone SeriesNotice::tone() const {
  switch (kind) {
    case Kind::reminder:
      return Tone::neutral;
    case Kind::recovered:
      return Tone::good;
    case Kind::ended:
      break;
  }
  switch (ending.kind) {
    case SeriesEnding::Kind::stopped:
    case SeriesEnding::Kind::atLongest:
      return Tone::good;
    case SeriesEnding::Kind::windowGone:
    case SeriesEnding::Kind::displayGone:
    case SeriesEnding::Kind::computerSlept:
    case SeriesEnding::Kind::userSwitched:
    case SeriesEnding::Kind::noScreenshot:
      return Tone::attention;
    // Whatever is not listed above counts as a problem: diskFull and notStarted, for example, both
    // get the warning triangle.
    default:
      return Tone::problem;
  }
}

std::string_view SeriesNotice::symbolName() const {
  switch (tone()) {
    case Tone::neutral:
      return "person.2";
    case Tone::good:
      return "checkmark.circle";
    case Tone::attention:
      return "exclamationmark.circle";
    case Tone::problem:
      break;
  }
  return "exclamationmark.triangle";
}

std::vector<SeriesNotice::Action> SeriesNotice::actions() const {
  if (kind == Kind::reminder) return {Action::cancel, Action::continueSeries};
  // Nothing reached the library to show.
  if (kind == Kind::ended &&
      (ending.kind == SeriesEnding::Kind::notStarted || ending.kind == SeriesEnding::Kind::noScreenshot)) {
    return {Action::ok};
  }
  return {Action::show, Action::ok};
}

SeriesNotice::Action SeriesNotice::defaultAction() const {
  return kind == Kind::reminder ? Action::continueSeries : Action::ok;
}

SeriesNotice::Action SeriesNotice::cancelAction() const { return kind == Kind::reminder ? Action::cancel : Action::ok; }

// The coroutine holds its own shared pointer, which keeps the controller alive while
// acknowledgeReminder() is awaited.
Task<void> SeriesNotice::perform(Action action, std::shared_ptr<SeriesControlling> controller) {
  switch (action) {
    case Action::cancel:
      controller->cancelReminder();
      break;
    case Action::continueSeries:
      co_await controller->acknowledgeReminder();
      break;
    case Action::ok:
    // Both buttons only dismiss the notice here; show opens nothing by itself.
    case Action::show:
      controller->dismiss();
      break;
  }
}

}  // namespace quorvel
