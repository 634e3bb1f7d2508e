#pragma once
// How a series ended, with the number of pictures it kept where it ran. The code is the stable word
// that the manifest's footer and the saved series carry; it does not depend on the count.
#include <cstdint>
#include <string_view>

#include "CaptureBar/Series/SeriesRefusal.h"

namespace quorvel {

struct SeriesEnding {
  enum class Kind {
    stopped,    // the person stopped it
    atLongest,  // it ran for SeriesTerms::longestSeconds
    diskFull,
    windowGone,
    displayGone,
    computerSlept,
    userSwitched,
    notAllowed,    // the screen-recording permission was withdrawn
    captureEnded,  // the display server ended the capture
    notSaved,      // a picture could not be written
    notStarted,    // refused before it ran, for `refusal`; no folder is left
    noScreenshot,  // it ran without keeping a picture; no folder is left
  };
  Kind kind = Kind::stopped;
  // For the cases that ran.
  std::int64_t kept = 0;
  // For notStarted.
  SeriesRefusal refusal = SeriesRefusal::captureFailed;

  // Any case but notStarted and noScreenshot.
  static SeriesEnding ran(Kind kind, std::int64_t kept) { return {kind, kept, SeriesRefusal::captureFailed}; }
  static SeriesEnding notStarted(SeriesRefusal refusal) { return {Kind::notStarted, 0, refusal}; }
  static SeriesEnding noScreenshot() { return {Kind::noScreenshot, 0, SeriesRefusal::captureFailed}; }

  // "stopped", "longest", "diskFull", "windowGone", "displayGone", "macSlept", "userSwitched",
  // "notAllowed", "captureEnded", "notSaved", "notStarted", "noScreenshot".
  std::string_view code() const;

  bool operator==(const SeriesEnding&) const = default;
};

}  // namespace quorvel
