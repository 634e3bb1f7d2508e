/*
 * Turns a job into a JSON object and back, and hashes it. Dates pass through a pair of functions
 * that undo each other: one splits a clock time into whole seconds and a fraction before making a
 * double, the other splits the double the same way before making a clock time. Reading checks the
 * fields one after another, and a text or number that has the right JSON type but no usable
 * meaning is thrown as the JSON library's own type_error, so a caller needs only one catch for
 * malformed and meaningless input.
 */
#include "Understanding/Jobs/UnderstandingJob.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "QuorvelCore/Files/NativeFilePath.h"
#include "QuorvelCore/HashCombine.h"
#include "QuorvelCore/Json/JsonFields.h"
#include "QuorvelCore/SaturatingTime.h"
#include "Understanding/FileUrlText.h"

namespace quorvel {
namespace {

// 2001-01-01 00:00:00 UTC on the system clock.
constexpr std::chrono::sys_seconds referenceDate{std::chrono::seconds{978307200}};

// Never returns, which is why the callers may use their parsed value right after the check that
// calls this.
[[noreturn]] void unreadable(const nlohmann::json& value, std::string_view key, const std::string& why) {
  throw nlohmann::json::type_error::create(302, "\"" + std::string(key) + "\" " + why, &value);
}

Uuid readUuid(const nlohmann::json& object, std::string_view key) {
  const std::string text = JsonFields::text(object, key);
  auto uuid = Uuid::parse(text);
  if (!uuid) unreadable(object, key, "is not a UUID: " + uuid.error().reason());
  return *uuid;
}

}  // namespace

// Whole seconds and the fraction are taken apart: nanoseconds since 1970 in a double lose a few
// hundred of them to rounding, which moved a read and saved "addedAt" off its digits.
double secondsSinceReferenceDate(std::chrono::system_clock::time_point time) {
  const auto sinceEpoch = time.time_since_epoch();
  // floor rounds towards the past, so the fraction is never negative, before 1970 either: a
  // quarter of a second before 1970 gives whole -1 and fraction 0.75, and the result is -978307201
  // + 0.75 = -978307200.25.
  const auto whole = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
  const double fraction = std::chrono::duration<double>(sinceEpoch - whole).count();
  return static_cast<double>((whole - referenceDate.time_since_epoch()).count()) + fraction;
}

std::optional<std::chrono::system_clock::time_point> dateFromReferenceSeconds(double seconds) {
  if (!std::isfinite(seconds)) return std::nullopt;
  // The same split as in secondsSinceReferenceDate: -0.25 becomes whole -1 and fraction 0.75,
  // which is second 978307199 since 1970 plus 750000000 nanoseconds.
  const double whole = std::floor(seconds);
  const double wholeSinceEpoch = whole + static_cast<double>(referenceDate.time_since_epoch().count());
  // The clock's whole seconds either side of 1970; a fraction past its very last instant is held there.
  constexpr double limit =
      static_cast<double>(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::duration::max()).count());
  // Tested while the value is still a double, because casting a double that does not fit to
  // std::int64_t is undefined.
  if (!(wholeSinceEpoch >= -limit && wholeSinceEpoch <= limit)) return std::nullopt;
  return SaturatingTime::dateFromTimestamp(static_cast<std::int64_t>(wholeSinceEpoch),
                                           std::llround((seconds - whole) * 1e9));
}

void to_json(nlohmann::json& json, const UnderstandingJob& job) {
  json = {{"id", job.id.text()},
          {"kind", job.kind},
          {"item", job.item.text()},
          {"file", fileUrlText(job.file)},
          {"addedAt", secondsSinceReferenceDate(job.addedAt)}};
  if (job.language) json["language"] = *job.language;
  if (job.part) json["part"] = *job.part;
}

// Fills the job field by field, so after a throw it holds a mix of new and earlier values and must
// not be used.
void from_json(const nlohmann::json& json, UnderstandingJob& job) {
  JsonFields::requireObject(json, "An understanding job");
  job.id = readUuid(json, "id");
  job.kind = JsonFields::member(json, "kind").get<UnderstandingJobKind>();
  job.item = readUuid(json, "item");
  auto file = nativeFilePath(JsonFields::text(json, "file"));
  if (!file) unreadable(json, "file", "is not usable: " + file.error().reason());
  job.file = std::move(*file);
  job.language = JsonFields::optionalText(json, "language");
  job.part = JsonFields::optionalInteger(json, "part");
  const auto addedAt = dateFromReferenceSeconds(JsonFields::number(json, "addedAt"));
  if (!addedAt) unreadable(json, "addedAt", "lies outside the dates this computer's clock can hold");
  job.addedAt = *addedAt;
}

}  // namespace quorvel

// Takes in the same seven fields that operator== compares, so equal jobs get equal hashes.
std::size_t std::hash<quorvel::UnderstandingJob>::operator()(const quorvel::UnderstandingJob& job) const noexcept {
  std::size_t seed = 0;
  quorvel::hashCombine(seed, std::hash<quorvel::Uuid>{}(job.id));
  quorvel::hashCombine(seed, std::hash<quorvel::UnderstandingJobKind>{}(job.kind));
  quorvel::hashCombine(seed, std::hash<quorvel::Uuid>{}(job.item));
  quorvel::hashCombine(seed, std::filesystem::hash_value(job.file));
  // Whether the language is there goes in before its text, so that an absent language and an empty
  // one are told apart; the part below is treated likewise.
  quorvel::hashCombine(seed, job.language ? 1 : 0);
  if (job.language) quorvel::hashCombine(seed, std::hash<std::string>{}(*job.language));
  quorvel::hashCombine(seed, job.part ? 1 : 0);
  if (job.part) quorvel::hashCombine(seed, std::hash<std::int64_t>{}(*job.part));
  quorvel::hashCombine(seed, std::hash<std::chrono::system_clock::rep>{}(job.addedAt.time_since_epoch().count()));
  return seed;
}
