/*
 * Holds the indexing switches and the transcript language behind one mutex. Only the kinds
 * switched off are stored, so a kind never mentioned counts as on.
 */
#include "LibraryIndex/Doubles/InMemoryIndexingSettings.h"

#include <utility>

namespace quorvel {

InMemoryIndexingSettings::InMemoryIndexingSettings(std::set<UnderstandingJobKind> off,
                                                   std::optional<std::string> transcriptLanguage)
    : off_(std::move(off)), language_(std::move(transcriptLanguage)) {}

bool InMemoryIndexingSettings::isIndexingOn(UnderstandingJobKind kind) const {
  const std::lock_guard guard(lock_);
  return !off_.contains(kind);
}

void InMemoryIndexingSettings::set(UnderstandingJobKind kind, bool on) {
  const std::lock_guard guard(lock_);
  // Repeating a switch is harmless, since erasing an absent kind or inserting a present one
  // changes nothing.
  if (on) {
    off_.erase(kind);
  } else {
    off_.insert(kind);
  }
}

// Must not lock here, because set takes the non-recursive mutex itself.
void InMemoryIndexingSettings::setIndexing(bool on, UnderstandingJobKind kind) { set(kind, on); }

std::optional<std::string> InMemoryIndexingSettings::transcriptLanguage() const {
  const std::lock_guard guard(lock_);
  return language_;
}

void InMemoryIndexingSettings::setTranscriptLanguage(std::optional<std::string> language) {
  const std::lock_guard guard(lock_);
  language_ = std::move(language);
}

}  // namespace quorvel
