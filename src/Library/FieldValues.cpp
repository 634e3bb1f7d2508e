/*
 * Finds what a placeholder prints for one track: `value` picks the metadata or context entry
 * behind the field and passes it through a helper that trims text or formats a number, answering
 * none when nothing usable is there. The renderer in FileNameTemplate.cpp asks `value` first and
 * turns to `defaultValue` only when that gives none and the placeholder has no fallback. The
 * struct holds references, so the metadata and the context must outlive it.
 */
#include "Library/FieldValues.h"
#include "QuorvelCore/Text/GraphemeText.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <vector>

#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/Text/UnicodeText.h"
#include "QuorvelCore/Time/CalendarFields.h"

namespace quorvel {
namespace {

std::optional<std::string> trimmedText(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // Text of white space alone counts as missing, so that a blank tag leads to the fallback instead
  // of an empty name.
  const std::string_view trimmed = UnicodeText::trimmed(*text, UnicodeText::isWhiteSpace);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::optional<std::string> positiveNumber(const std::optional<std::int64_t>& number, std::optional<int> padWidth) {
  // Zero and negative numbers count as missing, just like an absent one.
  if (!number || *number < 1) return std::nullopt;
  std::string digits = std::to_string(*number);
  const auto width = static_cast<std::size_t>(padWidth.value_or(0));
  // Zeros only fill up to the width: 7 at width 2 gives "07", while 123 at width 2 stays "123".
  if (width > digits.size()) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// An optional sign and one or more ASCII digits, nothing else.
std::optional<std::int64_t> signedDecimal(std::string_view text) {
  // The sign is taken off by hand because `std::from_chars` refuses a leading "+". Only one is
  // removed, so "+-5" fails the digit check below.
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::int64_t magnitude = 0;
  // A number too large for 64 bits ends here as none, and since the magnitude is never negative,
  // negating it cannot overflow.
  if (std::from_chars(text.data(), text.data() + text.size(), magnitude).ec != std::errc()) return std::nullopt;
  return negative ? -magnitude : magnitude;
}

// The metadata's year when it is at least 1; else the release date's first four characters read as
// a number (dates such as "2019-05-01"); else none.
std::optional<std::int64_t> yearOf(const TrackMetadata& metadata) {
  if (metadata.year && *metadata.year >= 1) return metadata.year;
  if (!metadata.releaseDate) return std::nullopt;
  const std::string_view date = UnicodeText::trimmed(*metadata.releaseDate, UnicodeText::isSpaceOrTab);
  const std::vector<std::string_view> characters = GraphemeText::characters(date);
  // Characters here are graphemes, not bytes; a date with fewer than four has no year.
  if (characters.size() < 4) return std::nullopt;
  // The characters are views into `date`, so the end of the fourth one minus the start of `date`
  // is the byte length to take: "2019-05-01" gives "2019". A combining mark on the fourth digit
  // stays in the slice and makes the digit check refuse it.
  const std::string_view firstFour =
      date.substr(0, static_cast<std::size_t>(characters[3].data() + characters[3].size() - date.data()));
  // A sign uses up one of the four characters: "+201" reads as 201, and "-201" is refused by the
  // next check.
  const std::optional<std::int64_t> year = signedDecimal(firstFour);
  if (!year || *year < 1) return std::nullopt;
  return year;
}

// The recording's wall-clock time in the template's zone; none without a recording time or for an
// instant outside any calendar's range.
std::optional<CalendarFields> localDateTime(const TemplateContext& context) {
  if (!context.recordedAt) return std::nullopt;
  // An unknown zone is only logged and does not cost the field its value. The check runs on every
  // call, so a template with both the recorded date and the time logs it twice.
  if (!CalendarFields::isKnownZone(context.timeZone)) {
    QuorvelCore::logger("library")->warn("file-name template: unknown time zone \"{}\", using UTC", context.timeZone);
  }
  return CalendarFields::of(*context.recordedAt, context.timeZone);
}

}  // namespace

std::optional<std::string> FieldValues::value(TemplateField field, std::optional<int> padWidth) const {
  switch (field) {
    case TemplateField::title:
      return trimmedText(metadata.title);
    case TemplateField::artist:
      return trimmedText(metadata.artist);
    case TemplateField::album:
      return trimmedText(metadata.album);
    case TemplateField::albumArtist:
      return trimmedText(metadata.albumArtist);
    case TemplateField::genre:
      return trimmedText(metadata.genre);
    case TemplateField::track:
      return positiveNumber(metadata.trackNumber, padWidth);
    case TemplateField::trackCount:
      return positiveNumber(metadata.trackCount, padWidth);
    case TemplateField::disc:
      return positiveNumber(metadata.discNumber, padWidth);
    case TemplateField::discCount:
      return positiveNumber(metadata.discCount, padWidth);
    case TemplateField::year:
      return positiveNumber(yearOf(metadata), padWidth);
    case TemplateField::date: {
      // The release date is given as written apart from trimming, so it may be a full date or any
      // other text. Past this line it is absent or blank, so `yearOf` can only answer the
      // metadata's own year, and the requested pad width is deliberately not passed on.
      if (auto releaseDate = trimmedText(metadata.releaseDate)) return releaseDate;
      return positiveNumber(yearOf(metadata), std::nullopt);
    }
    case TemplateField::source:
      return trimmedText(context.source);
    case TemplateField::recorded: {
      const auto local = localDateTime(context);
      if (!local) return std::nullopt;
      return fmt::format("{:04}-{:02}-{:02}", local->year, local->month, local->day);
    }
    case TemplateField::time: {
      const auto local = localDateTime(context);
      if (!local) return std::nullopt;
      // Hyphens stand between the parts because the sanitiser would turn each ":" into "_".
      return fmt::format("{:02}-{:02}-{:02}", local->hour, local->minute, local->second);
    }
  }
  return std::nullopt;
}

std::string FieldValues::defaultValue(TemplateField field) const {
  switch (field) {
    case TemplateField::title:
      return context.untitled;
    case TemplateField::artist:
    case TemplateField::albumArtist:
      return context.unknownArtist;
    case TemplateField::album:
      return context.unknownAlbum;
    default:
      // The other fields render as nothing. With no track number, "{track:02} {title}" leaves a
      // space before the title, which the sanitiser later drops.
      return {};
  }
}

}  // namespace quorvel
