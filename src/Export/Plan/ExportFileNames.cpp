/*
 * Builds base names from the export time or the recording's name, and turns a base name and
 * counter into a full file name within the length limit.
 */
#include "Export/Plan/ExportFileNames.h"

#include <fmt/format.h>

#include "QuorvelCore/Text/GraphemeText.h"
#include "QuorvelCore/Time/CalendarFields.h"

namespace quorvel::ExportFileNames {

std::string fileName(std::string_view baseName, std::int64_t counter, std::string_view fileExtension) {
  const std::string suffix =
      counter < 2 ? fmt::format(".{}", fileExtension) : fmt::format(" ({}).{}", counter, fileExtension);
  // Only the base name is cut, never counter or extension: " (12).gif" takes 9 bytes and leaves
  // 246. The check keeps the unsigned subtraction from wrapping.
  const std::size_t room = suffix.size() < longestName ? longestName - suffix.size() : 0;
  return GraphemeText::prefixWithinBytes(baseName, room) + suffix;
}

std::string gif(std::chrono::system_clock::time_point exportedAt, const std::optional<std::string>& timeZone) {
  // Only an instant far outside the calendar's range has no fields: its name reads as zeros.
  const CalendarFields fields = CalendarFields::of(exportedAt, timeZone).value_or(CalendarFields{});
  return fmt::format("GIF {:04}-{:02}-{:02} {:02}.{:02}.{:02}", fields.year, fields.month, fields.day, fields.hour,
                     fields.minute, fields.second);
}

std::string movie(const std::filesystem::path& recording) {
  // "Talk.v2.mov" gives "Talk.v2"; a path ending in "/" has no file name and gives "Recording".
  std::string name = recording.filename().stem().string();
  return name.empty() ? "Recording" : name;
}

}  // namespace quorvel::ExportFileNames
