#pragma once
// Which machine readings the person wants, and the language transcripts are made in. The indexer asks
// before it queues a reading. Conformers may be called from any thread, and from several at once.
#include <optional>
#include <string>

#include "Understanding/Jobs/UnderstandingJobKind.h"

namespace quorvel {

class IndexingSettings {
 public:
  virtual ~IndexingSettings() = default;

  virtual bool isIndexingOn(UnderstandingJobKind kind) const = 0;
  // Absent when no language is chosen.
  virtual std::optional<std::string> transcriptLanguage() const = 0;
};

}  // namespace quorvel
