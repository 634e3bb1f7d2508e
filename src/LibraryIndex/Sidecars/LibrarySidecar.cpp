/*
 * Builds a sidecar's parts from recognition results and answers which results an item already has.
 * The constructors and `setPart` round their dates to milliseconds, so a finer date passed in may
 * not equal the one held. Series text is gathered part by part: `setPart` files a reading under
 * its number, and `nextSeriesPart` compares those numbers with the count derived from the
 * duration. The series is finished when no gap is left.
 */
#include "LibraryIndex/Sidecars/LibrarySidecar.h"

#include <algorithm>
#include <set>
#include <utility>

#include "LibraryIndex/Items/LibraryDates.h"
#include "Library/LibraryPathRules.h"
#include "Understanding/Text/SeriesTextParts.h"

namespace quorvel {

using LibraryDates::roundedToMilliseconds;

LibrarySidecar::TextPart::TextPart(const RecognisedText& text, Date readAt)
    : label(machineTextLabel), readAt(roundedToMilliseconds(readAt)), lines(text.lines) {}

LibrarySidecar::TranscriptPart::TranscriptPart(const Transcript& transcript, Date madeAt)
    : label(machineTranscriptLabel),
      madeAt(roundedToMilliseconds(madeAt)),
      language(transcript.language),
      words(transcript.words) {}

LibrarySidecar::ScreenTextPart::ScreenTextPart(const OnScreenText& text, Date readAt)
    : label(machineTextLabel), readAt(roundedToMilliseconds(readAt)), lines(text.lines) {}

// Takes the parts as given, without sorting them or removing duplicates; only `setPart` does that.
LibrarySidecar::SeriesTextPart::SeriesTextPart(Date readAt, std::vector<SeriesShownText> parts)
    : label(machineTextLabel), readAt(roundedToMilliseconds(readAt)), parts(std::move(parts)) {}

// Replaces any earlier reading of the same part, then restores ascending order: adding part 1 to
// parts 0 and 2 gives 0, 1, 2. Empty `lines` still leave an entry, so the part counts as read. The
// one `readAt` covers all parts and takes the date of this call.
void LibrarySidecar::SeriesTextPart::setPart(std::int64_t part, std::vector<ShownText> lines, Date readAt) {
  std::erase_if(parts, [part](const SeriesShownText& existing) { return existing.part == part; });
  parts.push_back(SeriesShownText{part, std::move(lines)});
  std::stable_sort(parts.begin(), parts.end(),
                   [](const SeriesShownText& a, const SeriesShownText& b) { return a.part < b.part; });
  this->readAt = roundedToMilliseconds(readAt);
}

// Joins the lines in the stored order of the parts, which is ascending after `setPart`.
std::vector<ShownText> LibrarySidecar::SeriesTextPart::lines() const {
  std::vector<ShownText> joined;
  for (const SeriesShownText& part : parts) joined.insert(joined.end(), part.lines.begin(), part.lines.end());
  return joined;
}

LibrarySidecar::LibrarySidecar(Uuid id, LibraryItemKind kind, FileState state, std::optional<std::string> file,
                               Date createdAt, Date addedAt, std::int64_t sizeBytes, std::optional<Date> fileModifiedAt,
                               std::optional<std::string> appName, std::optional<std::int64_t> pixelWidth,
                               std::optional<std::int64_t> pixelHeight, std::optional<double> durationSeconds,
                               std::optional<bool> recovered)
    : id(id),
      kind(kind),
      state(state),
      file(std::move(file)),
      createdAt(roundedToMilliseconds(createdAt)),
      addedAt(roundedToMilliseconds(addedAt)),
      sizeBytes(sizeBytes),
      fileModifiedAt(fileModifiedAt ? std::optional(roundedToMilliseconds(*fileModifiedAt)) : std::nullopt),
      appName(std::move(appName)),
      pixelWidth(pixelWidth),
      pixelHeight(pixelHeight),
      durationSeconds(durationSeconds),
      recovered(recovered) {}

// The file is tested for presence before it is dereferenced, so the order of the conditions
// matters.
bool LibrarySidecar::isListed() const {
  return state == FileState::saved && file && LibraryPathRules::isRelativeLibraryPath(*file) && !missingSince;
}

bool LibrarySidecar::hasResult(UnderstandingJobKind kind) const {
  switch (kind) {
    case UnderstandingJobKind::shotText:
      return text.has_value();
    case UnderstandingJobKind::transcript:
      return transcript.has_value();
    case UnderstandingJobKind::screenText:
      return screenText.has_value();
    case UnderstandingJobKind::seriesText:
      // A series has its result only when every part is read, not as soon as `seriesText` exists.
      // For an item of another kind `nextSeriesPart` returns nothing, so this gives true.
      return !nextSeriesPart().has_value();
  }
  return false;
}

// The part number matters only for series text; for other kinds, or without a number, the whole
// result is asked for.
bool LibrarySidecar::hasResult(UnderstandingJobKind kind, std::optional<std::int64_t> part) const {
  if (kind != UnderstandingJobKind::seriesText || !part) return hasResult(kind);
  return seriesText &&
         std::ranges::any_of(seriesText->parts, [&](const SeriesShownText& read) { return read.part == *part; });
}

// An unknown duration is counted as 0 seconds.
std::int64_t LibrarySidecar::seriesPartCount() const { return SeriesTextParts::count(durationSeconds.value_or(0)); }

// Returns the lowest unread part, so gaps are filled first: with parts 0 and 2 read out of 4, it
// gives 1. Numbers at or beyond the count are never looked up and do not affect the answer.
std::optional<std::int64_t> LibrarySidecar::nextSeriesPart() const {
  if (kind != LibraryItemKind::series) return std::nullopt;
  std::set<std::int64_t> read;
  if (seriesText) {
    for (const SeriesShownText& part : seriesText->parts) read.insert(part.part);
  }
  const std::int64_t count = seriesPartCount();
  for (std::int64_t part = 0; part < count; ++part) {
    if (!read.contains(part)) return part;
  }
  return std::nullopt;
}

}  // namespace quorvel
