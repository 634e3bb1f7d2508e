#pragma once
// The file that keeps the understanding queue's jobs across launches: a header line {"version":2},
// then one JSON line per change to the list of jobs ("put", "update" or "remove"), or one "put" per
// job after a full rewrite. Lines are compact, keys sorted, "/" written as "\/". Reading replays the
// lines; a last line cut short by a crash (no line feed after it) is skipped, anything else that does
// not decode makes the whole file unreadable.
//
// A small value holding the file's path; no state is kept between calls. Only the queue calls it, one
// operation at a time.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileSystemCalls.h"
#include "QuorvelCore/Text/Uuid.h"
#include "Understanding/Jobs/UnderstandingJournalEntry.h"
#include "Understanding/Speech/SpeechAssetState.h"

namespace quorvel {

class UnderstandingJobJournal {
 public:
  // Written in, and required of, the header line.
  static constexpr std::int64_t version = 2;
  // A larger file is not read: nothing the queue writes comes near it.
  static constexpr std::uintmax_t largestReadableBytes = 64 * 1024 * 1024;

  struct Change {
    // Adds the entry, or replaces the one with the same job id in its place.
    struct Put {
      UnderstandingJournalEntry entry;
      bool operator==(const Put&) const = default;
    };
    // Sets the attempts and the waiting reason (absent clears it) of the entry with that job id.
    struct Update {
      Uuid id;
      std::int64_t attempts = 0;
      std::optional<TranscriptionUnavailable> waitingFor;
      bool operator==(const Update&) const = default;
    };
    // Drops every entry with that job id.
    struct Remove {
      Uuid id;
      bool operator==(const Remove&) const = default;
    };

    std::variant<Put, Update, Remove> what;

    static Change put(UnderstandingJournalEntry entry) { return {Put{std::move(entry)}}; }
    static Change update(Uuid id, std::int64_t attempts, std::optional<TranscriptionUnavailable> waitingFor) {
      return {Update{id, attempts, waitingFor}};
    }
    static Change remove(Uuid id) { return {Remove{id}}; }

    bool operator==(const Change&) const = default;
  };

  struct Contents {
    // The replayed list, in list order.
    std::vector<UnderstandingJournalEntry> entries;
    // Lines after the header, a skipped cut last line included.
    std::int64_t lines = 0;
    // The file's last byte is not a line feed.
    bool endsInTheMiddle = false;

    bool operator==(const Contents&) const = default;
  };

  // Every reason for not reading is the same to the queue: it sets the file aside.
  struct ReadError {
    std::string reason() const;
    bool operator==(const ReadError&) const = default;
  };

  struct WriteError {
    // The errno of the failed call; 0 when a line could not be encoded (a text that is not UTF-8).
    int errorNumber = 0;
    std::string reason() const;
    bool operator==(const WriteError&) const = default;
  };

  // `calls` must outlive the journal; tests pass fault-injecting calls.
  explicit UnderstandingJobJournal(std::filesystem::path file, const FileSystemCalls& calls = FileSystemCalls::live());

  const std::filesystem::path& file() const { return file_; }
  // The start of the names of `save`'s temporary files beside the file, each followed by an identifier;
  // the launch sweep of hidden leftovers takes it.
  std::string temporaryPrefix() const;
  // The file's path with ".unreadable" added.
  std::filesystem::path setAsidePath() const;

  // No file is not an error: it reads as no entries, 0 lines.
  Expected<Contents, ReadError> read() const;
  Expected<std::vector<UnderstandingJournalEntry>, ReadError> load() const;

  // Rewrites the file as the header and one "put" line per entry, through a temporary file in the same
  // folder that replaces it, so that a reader finds the old file whole or the new one whole. Makes the
  // folder when needed.
  Expected<void, WriteError> save(const std::vector<UnderstandingJournalEntry>& entries) const;

  // Adds the change's line at the end of the file (writing the header first when there is no file).
  // Not flushed to storage. A failed write may leave part of the line behind.
  Expected<void, WriteError> append(const Change& change) const;

  // Moves the file to `setAsidePath()`, replacing an earlier one there; never fails (when there is no
  // file, the earlier one is still removed).
  void setAside() const;

  // The replay step of one change.
  static void apply(const Change& change, std::vector<UnderstandingJournalEntry>& entries);

 private:
  std::filesystem::path file_;
  const FileSystemCalls* calls_;
};

}  // namespace quorvel
