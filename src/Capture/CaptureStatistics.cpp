/*
 * Turns a capture's record into JSON and back. Writing fills an ordered object key by key; reading
 * checks the type of each value and throws on the first one that does not fit. The small helpers
 * cover what the shared JSON field functions are not used for directly: large unsigned counters,
 * booleans, and keys that may be missing.
 */
#include "Capture/CaptureStatistics.h"

#include <nlohmann/json.hpp>

#include "QuorvelCore/Json/JsonFields.h"

namespace quorvel {
namespace {

using JsonFields::integer;
using JsonFields::member;
using JsonFields::number;
using JsonFields::optionalMember;

// A value already held as unsigned is taken as it is, so the full 64-bit range survives, up to
// 18446744073709551615, which no signed integer could hold. Other values, such as a number stored
// as signed, go through integer().
std::uint64_t unsignedInteger(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json& value = member(object, key);
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  return integer<std::uint64_t>(object, key);
}

// Takes true and false alone: 0 or 1 throws. The error number 302 is the one the JSON library
// itself uses for a wrong type.
bool flag(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json& value = member(object, key);
  if (!value.is_boolean()) {
    throw nlohmann::json::type_error::create(302, "the key " + std::string(key) + " is not a boolean", &value);
  }
  return value.get<bool>();
}

// Just a key that optionalMember() does not find gives 0; one that is found must still hold a
// valid number, or the read throws.
std::uint64_t unsignedOrZero(const nlohmann::json& object, std::string_view key) {
  return optionalMember(object, key) != nullptr ? unsignedInteger(object, key) : 0;
}

std::optional<double> optionalNumber(const nlohmann::json& object, std::string_view key) {
  if (optionalMember(object, key) == nullptr) return std::nullopt;
  return number(object, key);
}

}  // namespace

// The other fields keep their defaults, which are not all zero: the composition is "tapOnly", the
// stop reason "running" and the tap interleaved.
CaptureStatistics CaptureStatistics::zero(std::string outputPath) {
  CaptureStatistics record;
  record.outputPath = std::move(outputPath);
  return record;
}

void to_json(nlohmann::ordered_json& json, const CaptureStatistics& statistics) {
  // Starts from a fresh object, which drops whatever the caller's value held and makes the key
  // order that of the assignments below.
  json = nlohmann::ordered_json::object();
  json["framesCaptured"] = statistics.framesCaptured;
  json["framesWritten"] = statistics.framesWritten;
  json["callbackCount"] = statistics.callbackCount;
  json["discontinuityCount"] = statistics.discontinuityCount;
  json["totalGapFrames"] = statistics.totalGapFrames;
  json["droppedFrames"] = statistics.droppedFrames;
  json["overrunCount"] = statistics.overrunCount;
  json["overloadCount"] = statistics.overloadCount;
  json["tapSampleRate"] = statistics.tapSampleRate;
  json["tapChannelCount"] = statistics.tapChannelCount;
  json["tapIsInterleaved"] = statistics.tapIsInterleaved;
  json["aggregateBufferFrameSize"] = statistics.aggregateBufferFrameSize;
  json["composition"] = statistics.composition;
  json["duration"] = statistics.duration;
  json["peak"] = statistics.peak;
  json["rms"] = statistics.rms;
  json["perMinuteRMS"] = statistics.perMinuteRMS;
  if (statistics.cpu) json["cpu"] = *statistics.cpu;
  json["permissionWaitSeconds"] = statistics.permissionWaitSeconds;
  json["silentWhileSourceRunning"] = statistics.silentWhileSourceRunning;
  json["stopReason"] = statistics.stopReason;
  json["outputPath"] = statistics.outputPath;
  json["timelineMarkCount"] = statistics.timelineMarkCount;
  json["timelineMarksDropped"] = statistics.timelineMarksDropped;
  json["hostTimeFallbackCount"] = statistics.hostTimeFallbackCount;
  if (statistics.driftPPM) json["driftPPM"] = *statistics.driftPPM;
  if (statistics.maxHostTimeStepErrorTicks) json["maxHostTimeStepErrorTicks"] = *statistics.maxHostTimeStepErrorTicks;
}

void from_json(const nlohmann::json& json, CaptureStatistics& statistics) {
  JsonFields::requireObject(json, "capture statistics");
  // Filled apart from the caller's record, which is replaced in the last step; a throw on the way
  // leaves that record untouched.
  CaptureStatistics read;
  read.framesCaptured = integer(json, "framesCaptured");
  read.framesWritten = integer(json, "framesWritten");
  read.callbackCount = integer(json, "callbackCount");
  read.discontinuityCount = integer(json, "discontinuityCount");
  read.totalGapFrames = integer(json, "totalGapFrames");
  read.droppedFrames = unsignedInteger(json, "droppedFrames");
  read.overrunCount = unsignedInteger(json, "overrunCount");
  read.overloadCount = unsignedInteger(json, "overloadCount");
  read.tapSampleRate = number(json, "tapSampleRate");
  read.tapChannelCount = integer(json, "tapChannelCount");
  read.tapIsInterleaved = flag(json, "tapIsInterleaved");
  read.aggregateBufferFrameSize = integer<std::uint32_t>(json, "aggregateBufferFrameSize");
  read.composition = JsonFields::text(json, "composition");
  read.duration = number(json, "duration");
  // A float widens to the double of a JSON number without loss, so narrowing it back gives the
  // value that was written.
  read.peak = static_cast<float>(number(json, "peak"));
  read.rms = static_cast<float>(number(json, "rms"));
  const nlohmann::json& minutes = member(json, "perMinuteRMS");
  // Needed because the library also iterates over a lone value as if it were one element: without
  // the check, 0.5 would be read as a list of one minute.
  if (!minutes.is_array()) {
    throw nlohmann::json::type_error::create(302, "the key perMinuteRMS is not an array", &minutes);
  }
  for (const nlohmann::json& value : minutes) {
    // The conversion to float would accept a boolean, so [0.1, true] would become 0.1 and 1 if
    // this check did not throw.
    if (!value.is_number()) throw nlohmann::json::type_error::create(302, "perMinuteRMS holds a non-number", &value);
    read.perMinuteRMS.push_back(value.get<float>());
  }
  if (const nlohmann::json* cpu = optionalMember(json, "cpu")) read.cpu = cpu->get<CPUUsage>();
  read.permissionWaitSeconds = number(json, "permissionWaitSeconds");
  read.silentWhileSourceRunning = flag(json, "silentWhileSourceRunning");
  read.stopReason = JsonFields::text(json, "stopReason");
  read.outputPath = JsonFields::text(json, "outputPath");
  // Signed, unlike the two counters after it, so it spells out the fallback to 0 instead of using
  // unsignedOrZero().
  read.timelineMarkCount =
      optionalMember(json, "timelineMarkCount") != nullptr ? integer(json, "timelineMarkCount") : 0;
  read.timelineMarksDropped = unsignedOrZero(json, "timelineMarksDropped");
  read.hostTimeFallbackCount = unsignedOrZero(json, "hostTimeFallbackCount");
  read.driftPPM = optionalNumber(json, "driftPPM");
  read.maxHostTimeStepErrorTicks = optionalNumber(json, "maxHostTimeStepErrorTicks");
  statistics = std::move(read);
}

}  // namespace quorvel
