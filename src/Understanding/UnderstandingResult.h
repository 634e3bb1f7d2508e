#pragma once
// What one understanding job produces, one case per job kind. It has no JSON form of its own: the
// result store writes the payloads into the library's files.
#include <variant>

#include "Understanding/RecognisedText.h"
#include "Understanding/SeriesShownText.h"
#include "Understanding/ShownText.h"
#include "Understanding/Transcript.h"
#include "Understanding/UnderstandingJobKind.h"

namespace quorvel {

struct UnderstandingResult {
  std::variant<RecognisedText, Transcript, OnScreenText, SeriesShownText> payload;

  // The job kind whose reading gives this case.
  UnderstandingJobKind kind() const;

  bool operator==(const UnderstandingResult&) const = default;
};

}  // namespace quorvel
