#pragma once
// What the person must read or answer about a series: the reminder before one starts, how one ended,
// and series repaired at launch, with the buttons each offers and what each button does.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "CaptureBar/Series/SeriesControlling.h"
#include "CaptureBar/Series/SeriesEnding.h"
#include "CaptureBar/Series/SeriesState.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

struct SeriesNotice {
  enum class Kind { ended, recovered, reminder };
  enum class Heading { reminder, saved, stopped, notStarted, recovered };
  enum class Tone { neutral, good, attention, problem };
  // `continue` is a keyword here.
  enum class Action { cancel, continueSeries, ok, show };

  Kind kind = Kind::reminder;
  // For ended.
  SeriesEnding ending;
  // For recovered.
  std::int64_t count = 0;

  static SeriesNotice ended(SeriesEnding ending) { return {Kind::ended, ending, 0}; }
  static SeriesNotice recovered(std::int64_t count) { return {Kind::recovered, {}, count}; }
  static SeriesNotice reminder() { return {}; }

  // The reminder, an ending or a recovery count; none in the other states.
  static std::optional<SeriesNotice> from(const SeriesState& state);

  Heading heading() const;
  Tone tone() const;
  std::string_view symbolName() const;
  // The buttons, in the order they are shown.
  std::vector<Action> actions() const;
  // Return's button.
  Action defaultAction() const;
  // Escape's button: the same as Return's everywhere but in the reminder.
  Action cancelAction() const;
  // Only the reminder is a question that takes the keyboard.
  bool takesKeyboard() const { return kind == Kind::reminder; }

  // Calls the controller's operation that the button stands for and returns once it has returned.
  static Task<void> perform(Action action, std::shared_ptr<SeriesControlling> controller);

  bool operator==(const SeriesNotice&) const = default;
};

}  // namespace quorvel
