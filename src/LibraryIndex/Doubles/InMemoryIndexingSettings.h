#pragma once
// Indexing settings kept in memory, for libraries that are not backed by the person's settings.
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "LibraryIndex/Indexer/IndexingSettings.h"
#include "LibraryIndex/Indexer/LibraryIndexingSwitching.h"

namespace quorvel {

class InMemoryIndexingSettings final : public IndexingSettings, public LibraryIndexingSwitching {
 public:
  // Every kind not in `off` is on. The language is kept as given: an empty text stays an empty text.
  explicit InMemoryIndexingSettings(std::set<UnderstandingJobKind> off = {},
                                    std::optional<std::string> transcriptLanguage = std::nullopt);

  bool isIndexingOn(UnderstandingJobKind kind) const override;
  void set(UnderstandingJobKind kind, bool on);
  void setIndexing(bool on, UnderstandingJobKind kind) override;

  std::optional<std::string> transcriptLanguage() const override;
  void setTranscriptLanguage(std::optional<std::string> language);

 private:
  mutable std::mutex lock_;
  std::set<UnderstandingJobKind> off_;
  std::optional<std::string> language_;
};

}  // namespace quorvel
