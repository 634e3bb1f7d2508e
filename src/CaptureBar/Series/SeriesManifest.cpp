/*
 * Turns the header, pictures and footer of a series into finished manifest lines and names the
 * manifest file. Each line overload builds a JSON object and passes it to lineOf, which serialises
 * it and adds the line feed. Writing the text to the file is left to the caller, who also passes
 * the zone for the dates.
 */
#include "CaptureBar/Series/SeriesManifest.h"

#include <nlohmann/json.hpp>
#include <variant>

#include "CaptureBar/Series/SeriesTimeZone.h"
#include "QuorvelCore/Json/Json.h"
#include "QuorvelCore/Time/Iso8601.h"

namespace quorvel::SeriesManifest {
namespace {

// The offset is asked for at the date itself, so one manifest can hold two: when the clocks change
// during a series, the header may say +01:00 and the footer +02:00.
std::string dateText(std::chrono::system_clock::time_point date, const std::string& timeZone) {
  return iso8601Text(date, {Iso8601Precision::milliseconds, SeriesTimeZone::utcOffsetMinutes(timeZone, date)});
}

std::optional<std::string> lineOf(const nlohmann::json& object) {
  // nlohmann::json keeps object keys sorted, so the ascending order holds however the callers list
  // them.
  auto text = Json::dump(object, {.pretty = false, .escapeSlashes = false});
  if (!text) return std::nullopt;
  text->push_back('\n');
  return std::move(*text);
}

}  // namespace

std::string fileName(const ProductIdentity& identity) { return identity.hiddenFileStem() + "series.jsonl"; }

// Whatever is neither an area nor a window counts as a display, including an alternative added to
// ScreenshotTarget later.
Target targetOf(const ScreenshotTarget& target) {
  if (std::holds_alternative<AreaTarget>(target)) return Target::area;
  if (std::holds_alternative<WindowTarget>(target)) return Target::window;
  return Target::display;
}

std::string Header::zone() const { return SeriesTimeZone::resolved(timeZone); }

std::optional<std::string> line(const Header& header, const std::string& timeZone) {
  return lineOf({{"id", header.id.text()},
                 {"interval", header.interval},
                 {"longestSeconds", header.longestSeconds},
                 {"pixelHeight", header.pixelHeight},
                 {"pixelWidth", header.pixelWidth},
                 {"series", header.series},
                 {"startedAt", dateText(header.startedAt, timeZone)},
                 {"target", toString(header.target)},
                 {"timeZone", header.timeZone}});
}

std::optional<std::string> line(const Picture& picture) {
  return lineOf({{"at", picture.at}, {"bytes", picture.bytes}, {"file", picture.file}});
}

std::optional<std::string> line(const Footer& footer, const std::string& timeZone) {
  return lineOf({{"behind", footer.behind},
                 {"bytes", footer.bytes},
                 {"endedAt", dateText(footer.endedAt, timeZone)},
                 {"kept", footer.kept},
                 {"reason", footer.reason},
                 {"recovered", footer.recovered},
                 {"seconds", footer.seconds},
                 {"unchanged", footer.unchanged}});
}

}  // namespace quorvel::SeriesManifest
