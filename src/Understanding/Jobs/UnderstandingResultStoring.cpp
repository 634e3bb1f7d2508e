/*
 * Answers the lookup by part through the conformer's two-argument override, dropping the part.
 */
#include "Understanding/Jobs/UnderstandingResultStoring.h"

namespace quorvel {

Task<bool> UnderstandingResultStoring::hasResult(UnderstandingJobKind kind, Uuid forItem, std::optional<std::int64_t>) {
  co_return co_await hasResult(kind, forItem);
}

}  // namespace quorvel
