#pragma once
// Where the understanding queue puts what its jobs read (the library's store). Conformers accept
// calls from any task at any time.
#include <cstdint>
#include <optional>

#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Text/Uuid.h"
#include "Understanding/Jobs/UnderstandingJob.h"
#include "Understanding/Jobs/UnderstandingJobKind.h"
#include "Understanding/Jobs/UnderstandingResult.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel {

class UnderstandingResultStoring {
 public:
  virtual ~UnderstandingResultStoring() = default;

  // True when a result of that kind is stored for the item.
  virtual Task<bool> hasResult(UnderstandingJobKind kind, Uuid forItem) = 0;

  // As above, and for seriesText of that part. A store that keeps no parts apart may leave this one
  // alone: it then answers for the kind and item, whatever the part. (A conformer that overrides only
  // the two-argument form writes `using UnderstandingResultStoring::hasResult;` to keep this one in view.)
  virtual Task<bool> hasResult(UnderstandingJobKind kind, Uuid forItem, std::optional<std::int64_t> part);

  // `result.kind()` equals `job.kind`; the job's item and part say where the result belongs. Fails
  // only with UnderstandingError.
  virtual Task<Expected<void, UnderstandingError>> store(UnderstandingResult result, UnderstandingJob job) = 0;
};

}  // namespace quorvel
