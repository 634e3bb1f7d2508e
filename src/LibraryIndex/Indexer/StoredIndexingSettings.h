#pragma once
// The indexing switches and the transcript language kept in the person's settings. Nothing is held in
// memory: every read goes to the storage, so a switch turned in the settings window is seen at once by
// the indexer through another instance over the same storage. Safe from any thread when the storage is.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "LibraryIndex/Indexer/IndexingSettings.h"
#include "LibraryIndex/Indexer/LibraryIndexingSwitching.h"
#include "QuorvelCore/Settings/SettingsStorage.h"

namespace quorvel {

class StoredIndexingSettings final : public IndexingSettings, public LibraryIndexingSwitching {
 public:
  struct Key {
    // Series pictures share the screenshot switch.
    static std::string_view indexing(UnderstandingJobKind kind);
    static constexpr std::string_view transcriptLanguage = "library.transcriptLanguage";
  };

  explicit StoredIndexingSettings(std::shared_ptr<SettingsStorage> storage);

  // On unless the kind's key holds the Boolean false; a value of another kind counts as unset.
  bool isIndexingOn(UnderstandingJobKind kind) const override;
  void setIndexing(bool on, UnderstandingJobKind kind) override;

  // A stored non-empty text; absent otherwise.
  std::optional<std::string> transcriptLanguage() const override;
  // Absent or empty text removes the key.
  void setTranscriptLanguage(const std::optional<std::string>& language);

 private:
  std::shared_ptr<SettingsStorage> storage_;
};

}  // namespace quorvel
