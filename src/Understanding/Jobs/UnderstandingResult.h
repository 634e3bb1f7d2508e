#pragma once
// What one understanding job produces, one case per job kind. It has no JSON form of its own: the
// result store writes the payloads into the library's files.
#include <variant>

#include "Understanding/Text/RecognisedText.h"
#include "Understanding/Text/SeriesShownText.h"
#include "Understanding/Text/ShownText.h"
#include "Understanding/Speech/Transcript.h"
#include "Understanding/Jobs/UnderstandingJobKind.h"

namespace quorvel {

struct UnderstandingResult {
  std::variant<RecognisedText, Transcript, OnScreenText, SeriesShownText> payload;

  // The job kind whose reading gives this case.
  UnderstandingJobKind kind() const;

  bool operator==(const UnderstandingResult&) const = default;
};

}  // namespace quorvel
