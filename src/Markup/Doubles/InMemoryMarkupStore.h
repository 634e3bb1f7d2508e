#pragma once
// Keeps markup documents in memory by the standardized path of their picture and records every save.
// Thread-safe: the saver calls it on its own queue, the flattener on its executor.
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "Markup/Store/MarkupStoring.h"
#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class InMemoryMarkupStore final : public MarkupStoring {
 public:
  // Saves made while `mainExecutor` runs the calling thread are counted apart.
  explicit InMemoryMarkupStore(const Executor& mainExecutor) : main_(mainExecutor) {}

  // Stores a document without recording it as a save.
  void seed(const MarkupDocument& document, const std::filesystem::path& picture);
  // Every save first blocks its thread this long.
  void delaySaves(double seconds);
  void setFailure(std::optional<MarkupStoreError> failure);

  std::map<std::filesystem::path, MarkupDocument> documents() const;
  std::vector<MarkupDocument> history() const;
  int mainThreadSaves() const;

  std::optional<MarkupDocument> document(const std::filesystem::path& picture) const override;
  // Fails with the set failure, recording nothing; an empty document removes the entry. Answers the
  // identity it was given.
  Expected<std::optional<Uuid>, MarkupStoreError> save(const MarkupDocument& document,
                                                       const std::filesystem::path& picture,
                                                       const std::optional<Uuid>& identity) override;

 private:
  const Executor& main_;
  mutable std::mutex lock_;
  std::map<std::filesystem::path, MarkupDocument> documents_;
  std::vector<MarkupDocument> history_;
  std::optional<MarkupStoreError> failure_;
  double delay_ = 0;
  int mainThreadSaves_ = 0;
};

}  // namespace quorvel
