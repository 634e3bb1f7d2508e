#pragma once
// One reading asked for one library item. The job journal stores jobs in the JSON form below.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "QuorvelCore/Text/Uuid.h"
#include "Understanding/Jobs/UnderstandingJobKind.h"

namespace quorvel {

struct UnderstandingJob {
  // The queue, its board and its journal find a job by it.
  Uuid id;
  UnderstandingJobKind kind = UnderstandingJobKind::shotText;
  // The library item the reading belongs to.
  Uuid item;
  // The picture (shotText), the movie (transcript, screenText) or the series folder (seriesText).
  std::filesystem::path file;
  // The language asked for a transcript; absent: the transcriber's default.
  std::optional<std::string> language;
  // The series part (from 0) of a seriesText job; absent for the other kinds.
  std::optional<std::int64_t> part;
  std::chrono::system_clock::time_point addedAt;

  bool operator==(const UnderstandingJob&) const = default;
};

// Seconds since 2001-01-01 00:00:00 UTC, the count under "addedAt". A double keeps today's dates to
// about a tenth of a microsecond, so a job read back may differ from the written one below that.
double secondsSinceReferenceDate(std::chrono::system_clock::time_point time);
// Nothing for a count that is not finite or lies outside what the system clock holds.
std::optional<std::chrono::system_clock::time_point> dateFromReferenceSeconds(double seconds);

// {"id", "kind", "item", "file", "language", "part", "addedAt"}: upper-case UUID texts, the kind's
// raw value, the file's address text, and seconds since 2001 with their fraction; "language" and
// "part" are left out when absent, and read as absent when missing or null. Reading fails (throwing
// nlohmann::json::exception) on a missing key, a wrong type, an unknown kind, a text that is no
// UUID, an address that is no local file address, or a date the clock cannot hold.
void to_json(nlohmann::json& json, const UnderstandingJob& job);
void from_json(const nlohmann::json& json, UnderstandingJob& job);

}  // namespace quorvel

template <>
struct std::hash<quorvel::UnderstandingJob> {
  std::size_t operator()(const quorvel::UnderstandingJob& job) const noexcept;
};
