/*
 * Derives a result's job kind from the payload alternative it holds, so no separate tag can
 * disagree with it.
 */
#include "Understanding/Jobs/UnderstandingResult.h"

namespace quorvel {
namespace {

// There is no catch-all overload, so std::visit does not compile for a payload type that fits
// none.
struct KindOf {
  UnderstandingJobKind operator()(const RecognisedText&) const { return UnderstandingJobKind::shotText; }
  UnderstandingJobKind operator()(const Transcript&) const { return UnderstandingJobKind::transcript; }
  UnderstandingJobKind operator()(const OnScreenText&) const { return UnderstandingJobKind::screenText; }
  UnderstandingJobKind operator()(const SeriesShownText&) const { return UnderstandingJobKind::seriesText; }
};

}  // namespace

UnderstandingJobKind UnderstandingResult::kind() const { return std::visit(KindOf{}, payload); }

}  // namespace quorvel
