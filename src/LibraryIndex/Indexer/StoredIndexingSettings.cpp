/*
 * Maps the switches and the transcript language onto text keys of one SettingsStorage, which is
 * asked again on each call. A missing switch reads as on, and an empty language means the same as
 * none both when reading and when writing.
 */
#include "LibraryIndex/Indexer/StoredIndexingSettings.h"

#include <utility>

namespace quorvel {

std::string_view StoredIndexingSettings::Key::indexing(UnderstandingJobKind kind) {
  switch (kind) {
    case UnderstandingJobKind::shotText:
    // Both kinds give one key, so setIndexing(false, seriesText) also makes isIndexingOn(shotText)
    // false.
    case UnderstandingJobKind::seriesText:
      return "library.indexing.shotText";
    case UnderstandingJobKind::transcript:
      return "library.indexing.transcript";
    case UnderstandingJobKind::screenText:
      return "library.indexing.screenText";
  }
  // Reached by a value the switch does not name; it then follows the shotText switch.
  return "library.indexing.shotText";
}

StoredIndexingSettings::StoredIndexingSettings(std::shared_ptr<SettingsStorage> storage)
    : storage_(std::move(storage)) {}

bool StoredIndexingSettings::isIndexingOn(UnderstandingJobKind kind) const {
  return storage_->boolValue(Key::indexing(kind)).value_or(true);
}

void StoredIndexingSettings::setIndexing(bool on, UnderstandingJobKind kind) {
  storage_->set(SettingsValue(on), Key::indexing(kind));
}

std::optional<std::string> StoredIndexingSettings::transcriptLanguage() const {
  std::optional<std::string> language = storage_->stringValue(Key::transcriptLanguage);
  // setTranscriptLanguage does not write empty text, but the storage may hold one from elsewhere,
  // so it is filtered here too.
  if (language && language->empty()) return std::nullopt;
  return language;
}

void StoredIndexingSettings::setTranscriptLanguage(const std::optional<std::string>& language) {
  if (!language || language->empty()) {
    storage_->removeValue(Key::transcriptLanguage);
    return;
  }
  storage_->set(SettingsValue(*language), Key::transcriptLanguage);
}

}  // namespace quorvel
