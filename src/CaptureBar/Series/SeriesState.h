#pragma once
// The observable state of the series feature.
#include <cstdint>
#include <optional>
#include <variant>

#include "CaptureBar/Series/SeriesEnding.h"
#include "CaptureBar/Series/SeriesProgress.h"
#include "CaptureBar/Series/SeriesRequest.h"

namespace quorvel {

struct SeriesState {
  // The one-time reminder is shown; the request waits for it.
  struct Reminder {
    SeriesRequest request;
    bool operator==(const Reminder&) const = default;
  };
  struct Running {
    SeriesProgress progress;
    bool operator==(const Running&) const = default;
  };
  // The series was ended and its folder is being finished.
  struct Finishing {
    SeriesProgress progress;
    bool operator==(const Finishing&) const = default;
  };
  // How the last series ended, to tell the person.
  struct Ended {
    SeriesEnding ending;
    bool operator==(const Ended&) const = default;
  };
  // This many unfinished series were repaired at launch.
  struct Recovered {
    std::int64_t count = 0;
    bool operator==(const Recovered&) const = default;
  };
  struct Idle {
    bool operator==(const Idle&) const = default;
  };
  // The capture and the working folder are being set up.
  struct Starting {
    bool operator==(const Starting&) const = default;
  };

  std::variant<Reminder, Running, Finishing, Ended, Recovered, Idle, Starting> value = Idle{};

  // A series is under way (reminder, starting, running or finishing); a new request is refused then.
  bool isBusy() const;
  // While running or finishing.
  std::optional<SeriesProgress> progress() const;

  bool operator==(const SeriesState&) const = default;
};

}  // namespace quorvel
