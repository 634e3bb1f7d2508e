#pragma once
// The durable record of one library item, kept as a JSON file beside the item (see SidecarFolder):
// what the library knows of the item's file, its reading states, a series' facts and the machine-read
// texts. The index database is rebuilt from these records.
//
// Every date a record holds is a whole number of milliseconds, so a record read back from its own
// text equals the record that was written.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LibraryIndex/Items/ItemIndexing.h"
#include "LibraryIndex/Items/LibraryItemKind.h"
#include "LibraryIndex/Items/SeriesFacts.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Json/Json.h"
#include "QuorvelCore/RawValueTable.h"
#include "QuorvelCore/Text/Uuid.h"
#include "Understanding/Jobs/UnderstandingJobKind.h"
#include "Understanding/Speech/Transcript.h"
#include "Understanding/Text/RecognisedText.h"
#include "Understanding/Text/SeriesShownText.h"
#include "Understanding/Text/ShownText.h"

namespace quorvel {

struct LibrarySidecar {
  using Date = std::chrono::system_clock::time_point;

  enum class FileState {
    recording,  // the recording is still being made; its file is not in the library yet
    saved,      // the file is in place
  };

  static constexpr std::int64_t currentVersion = 1;
  // Tells a person who opens the file that the text was made by a machine.
  static constexpr std::string_view machineTextLabel = "Machine-read text, may contain errors";
  static constexpr std::string_view machineTranscriptLabel = "Machine transcript, may contain errors";

  // The text recognised in a screenshot.
  struct TextPart {
    std::string label;
    Date readAt;
    std::vector<RecognisedLine> lines;

    TextPart() = default;
    TextPart(const RecognisedText& text, Date readAt);
    bool operator==(const TextPart&) const = default;
  };

  // The speech of a recording.
  struct TranscriptPart {
    std::string label;
    Date madeAt;
    std::string language;
    std::vector<TranscriptWord> words;

    TranscriptPart() = default;
    TranscriptPart(const Transcript& transcript, Date madeAt);
    bool operator==(const TranscriptPart&) const = default;
  };

  // The text shown on screen during a recording.
  struct ScreenTextPart {
    std::string label;
    Date readAt;
    std::vector<ShownText> lines;

    ScreenTextPart() = default;
    ScreenTextPart(const OnScreenText& text, Date readAt);
    bool operator==(const ScreenTextPart&) const = default;
  };

  // The text shown in the pictures of a series, one element per reading part.
  struct SeriesTextPart {
    std::string label;
    Date readAt;
    // At most one element per part number; ascending when kept through setPart.
    std::vector<SeriesShownText> parts;

    SeriesTextPart() = default;
    // The parts in the order given.
    SeriesTextPart(Date readAt, std::vector<SeriesShownText> parts);

    // Replaces the part of that number (or adds it), keeps the parts in ascending order, and stamps
    // the record with the date.
    void setPart(std::int64_t part, std::vector<ShownText> lines, Date readAt);
    // The lines of all parts, in the order of `parts`.
    std::vector<ShownText> lines() const;

    bool operator==(const SeriesTextPart&) const = default;
  };

  std::int64_t version = currentVersion;
  // Also names the sidecar file and is the tag the item's file carries.
  Uuid id;
  LibraryItemKind kind = LibraryItemKind::screenshot;
  FileState state = FileState::saved;
  // The item's file (for a series, its folder) relative to the library folder that holds the sidecar;
  // absent while recording.
  std::optional<std::string> file;
  Date createdAt;
  Date addedAt;
  // 0 while recording.
  std::int64_t sizeBytes = 0;
  std::optional<Date> fileModifiedAt;
  std::optional<std::string> appName;
  std::optional<std::int64_t> pixelWidth;
  std::optional<std::int64_t> pixelHeight;
  std::optional<double> durationSeconds;
  // Written whenever the capture feature gave a value, true or false.
  std::optional<bool> recovered;
  // When the store first found the file gone.
  std::optional<Date> missingSince;
  ItemIndexing indexing;
  std::optional<TextPart> text;
  std::optional<TranscriptPart> transcript;
  std::optional<ScreenTextPart> screenText;
  std::optional<SeriesFacts> series;
  std::optional<SeriesTextPart> seriesText;

  LibrarySidecar() = default;
  // A new record of the current version: dates rounded to whole milliseconds, no readings, no states.
  LibrarySidecar(Uuid id, LibraryItemKind kind, FileState state, std::optional<std::string> file, Date createdAt,
                 Date addedAt, std::int64_t sizeBytes, std::optional<Date> fileModifiedAt = std::nullopt,
                 std::optional<std::string> appName = std::nullopt,
                 std::optional<std::int64_t> pixelWidth = std::nullopt,
                 std::optional<std::int64_t> pixelHeight = std::nullopt,
                 std::optional<double> durationSeconds = std::nullopt, std::optional<bool> recovered = std::nullopt);

  // Saved, with a file that is a safe relative library path, and not missing: only such records get
  // index rows and appear as library items.
  bool isListed() const;
  // Whether the record already holds that reading; for a series, whether every part has been read
  // (always true for the other kinds).
  bool hasResult(UnderstandingJobKind kind) const;
  // With a part number, for series text: whether that part is there (whatever the part count says).
  bool hasResult(UnderstandingJobKind kind, std::optional<std::int64_t> part) const;
  // The lowest series part not read yet; nothing when all are read or the item is no series.
  std::optional<std::int64_t> nextSeriesPart() const;
  // The number of one-hour reading parts of the series' length; at least 1.
  std::int64_t seriesPartCount() const;

  // The pretty-printed JSON text with sorted keys and unescaped "/"; fails for a number that is not
  // finite.
  Expected<std::string, Json::Error> encoded() const;
  // Nothing unless the bytes are a readable sidecar of the current version whose "file", when present,
  // is a safe relative library path.
  static std::optional<LibrarySidecar> decoded(std::string_view bytes);

  // "2025-03-14T09:26:53.120Z": always 24 characters, UTC, milliseconds.
  static std::string dateText(Date date);
  // The 24-character form and any other fraction followed by "Z", or whole seconds with "Z" or a
  // numeric offset; the date rounded to whole milliseconds. Nothing for any other text, a fraction
  // followed by an offset included.
  static std::optional<Date> date(std::string_view text);

  bool operator==(const LibrarySidecar&) const = default;
};

inline constexpr auto fileStateRawValues = rawValueTable<LibrarySidecar::FileState>({
    {LibrarySidecar::FileState::recording, "recording"},
    {LibrarySidecar::FileState::saved, "saved"},
});

constexpr std::string_view toString(LibrarySidecar::FileState state) { return fileStateRawValues.raw(state); }
constexpr std::optional<LibrarySidecar::FileState> fileStateFromString(std::string_view rawValue) {
  return fileStateRawValues.value(rawValue);
}

}  // namespace quorvel
