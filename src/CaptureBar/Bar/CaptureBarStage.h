#pragma once
// Where the capture bar stands: closed, up without a choice, choosing a target, counting down, taking
// the screenshot, explaining the screen-recording permission, or finished with an outcome, a failure
// or a cancellation. The bar is in use in the active stages.
#include <optional>
#include <utility>
#include <variant>

#include "CaptureBar/Choices/CaptureEntry.h"
#include "CaptureBar/Choices/RecordingIntent.h"
#include "CaptureBar/Series/SeriesRequest.h"
#include "CaptureBar/Shots/ShotError.h"
#include "CaptureBar/Shots/ShotResult.h"

namespace quorvel {

// What confirming produced: a screenshot taken, or a recording or a series handed over.
using CaptureBarOutcome = std::variant<ShotResult, RecordingIntent, SeriesRequest>;

struct CaptureBarStage {
  // The person is choosing the target of the entry.
  struct Selecting {
    CaptureEntry entry;
    bool operator==(const Selecting&) const = default;
  };
  // The self-timer runs; whole seconds left.
  struct CountingDown {
    int secondsLeft = 0;
    bool operator==(const CountingDown&) const = default;
  };
  struct Done {
    CaptureBarOutcome outcome;
    bool operator==(const Done&) const = default;
  };
  // Capturing needs the screen-recording permission; `asked` once the person was asked in this
  // presentation and refused.
  struct ExplainingScreenRecording {
    bool asked = false;
    bool operator==(const ExplainingScreenRecording&) const = default;
  };
  struct Failed {
    ShotError error;
    bool operator==(const Failed&) const = default;
  };
  struct Hidden {
    bool operator==(const Hidden&) const = default;
  };
  // Up, with no entry selected.
  struct Presented {
    bool operator==(const Presented&) const = default;
  };
  struct Capturing {
    bool operator==(const Capturing&) const = default;
  };
  struct Cancelled {
    bool operator==(const Cancelled&) const = default;
  };

  std::variant<Selecting, CountingDown, Done, ExplainingScreenRecording, Failed, Hidden, Presented, Capturing,
               Cancelled>
      value = Hidden{};

  static CaptureBarStage selecting(CaptureEntry entry) { return {Selecting{entry}}; }
  static CaptureBarStage countingDown(int secondsLeft) { return {CountingDown{secondsLeft}}; }
  static CaptureBarStage done(CaptureBarOutcome outcome) { return {Done{std::move(outcome)}}; }
  static CaptureBarStage explainingScreenRecording(bool asked) { return {ExplainingScreenRecording{asked}}; }
  static CaptureBarStage failed(ShotError error) { return {Failed{error}}; }
  static CaptureBarStage hidden() { return {Hidden{}}; }
  static CaptureBarStage presented() { return {Presented{}}; }
  static CaptureBarStage capturing() { return {Capturing{}}; }
  static CaptureBarStage cancelled() { return {Cancelled{}}; }

  template <class Case>
  bool is() const {
    return std::holds_alternative<Case>(value);
  }
  // Selecting, counting down, explaining screen recording, presented or capturing.
  bool isActive() const {
    return is<Selecting>() || is<CountingDown>() || is<ExplainingScreenRecording>() || is<Presented>() ||
           is<Capturing>();
  }
  // The entry being selected; none in every other stage.
  std::optional<CaptureEntry> selectedEntry() const {
    if (const auto* selecting = std::get_if<Selecting>(&value)) return selecting->entry;
    return std::nullopt;
  }

  bool operator==(const CaptureBarStage&) const = default;
};

}  // namespace quorvel
