/*
 * Stores the description of an audio capture as JSON and reads it back. write() encodes the record
 * first, then fills a temporary file that replaces the target by a rename, so a reader finds the
 * old record or the new one. read() bounds the size, parses, and turns the exceptions thrown
 * during conversion into the error value, which reason() puts into words.
 */
#include "MediaModel/CaptureSessionRecord.h"

#include <cstring>
#include <nlohmann/json.hpp>

#include "QuorvelCore/Files/BoundedFileRead.h"
#include "QuorvelCore/Json/Json.h"
#include "QuorvelCore/Json/JsonFields.h"
#include "QuorvelCore/Time/Iso8601.h"

namespace quorvel {
namespace {

constexpr mode_t recordMode = 0644;

CaptureSessionRecordError fileSystemError(int errorNumber) {
  return {CaptureSessionRecordError::Kind::fileSystem, errorNumber, {}};
}

}  // namespace

std::string CaptureSessionRecordError::reason() const {
  switch (kind) {
    case Kind::fileSystem:
      return std::string("The capture record could not be read or written: ") + std::strerror(errorNumber) + ".";
    case Kind::encoding:
      return "The capture record could not be written: " + detail;
    case Kind::decoding:
      return "The capture record could not be read: " + detail;
    case Kind::timeline:
      return detail;
  }
  // Reached only if kind holds a value outside the enumeration.
  return detail;
}

// Only the last extension is replaced, so take.1.wav keeps take.1, and audio files that differ
// only in extension share one record path.
std::filesystem::path CaptureSessionRecord::url(const std::filesystem::path& audioFile) {
  std::filesystem::path record = audioFile;
  return record.replace_extension(fileExtension);
}

Expected<void, CaptureSessionRecordError> CaptureSessionRecord::write(const std::filesystem::path& file,
                                                                      const FileSystemCalls& calls) const {
  const auto text = Json::dump(nlohmann::json(*this), {.pretty = true});
  if (!text)
    return unexpected(CaptureSessionRecordError{CaptureSessionRecordError::Kind::encoding, 0, text.error().reason()});
  // For session.json this is .session.json.writing in the same directory, which keeps the rename
  // within one directory.
  const std::filesystem::path temporary = file.parent_path() / ("." + file.filename().string() + ".writing");
  // A leftover from an interrupted write would make the exclusive creation fail. Finding none is
  // normal, so the result is dropped.
  static_cast<void>(calls.unlink(temporary));
  auto created = calls.createExclusive(temporary, recordMode);
  if (!created) return unexpected(fileSystemError(created.error()));
  Expected<void, int> written = created->writeAll(*text + "\n");
  if (written) written = created->close();
  // Each step runs only if the one before succeeded. The contents are synced before the rename, so
  // the final name does not come to stand for data still unwritten.
  if (written) written = calls.syncFile(temporary);
  if (written) written = calls.rename(temporary, file);
  if (!written) {
    static_cast<void>(calls.unlink(temporary));
    return unexpected(fileSystemError(written.error()));
  }
  return {};
}

Expected<CaptureSessionRecord, CaptureSessionRecordError> CaptureSessionRecord::read(
    const std::filesystem::path& file) {
  const auto bytes = BoundedFileRead::wholeFile(file, maximumFileSize);
  if (!bytes) return unexpected(fileSystemError(bytes.error()));
  const auto json = Json::parse(*bytes);
  if (!json)
    return unexpected(CaptureSessionRecordError{CaptureSessionRecordError::Kind::decoding, 0, json.error().reason()});
  try {
    return json->get<CaptureSessionRecord>();
  } catch (const CaptureTimelineError& error) {
    // A timeline error is told apart from other decoding errors, and reason() gives its text
    // without a prefix.
    return unexpected(CaptureSessionRecordError{CaptureSessionRecordError::Kind::timeline, 0, error.reason()});
  } catch (const nlohmann::json::exception& error) {
    return unexpected(CaptureSessionRecordError{CaptureSessionRecordError::Kind::decoding, 0, error.what()});
  }
}

void to_json(nlohmann::json& json, const CaptureSessionRecord& record) {
  json = nlohmann::json{{"version", record.version},
                        {"audioFileName", record.audioFileName},
                        {"sampleRate", record.sampleRate},
                        {"channelCount", record.channelCount},
                        {"timeline", record.timeline},
                        {"events", record.events},
                        {"sourceDescription", record.sourceDescription}};
  // Left out when unknown, which from_json() reads back as no start time. Fractions of a second
  // are not kept, matching the reader, which forbids them.
  if (record.startedAt) {
    json["startedAt"] = iso8601Text(*record.startedAt, {.precision = Iso8601Precision::seconds});
  }
}

void from_json(const nlohmann::json& json, CaptureSessionRecord& record) {
  JsonFields::requireObject(json, "capture record");
  const nlohmann::json& events = JsonFields::member(json, "events");
  if (!events.is_array()) throw nlohmann::json::type_error::create(302, "events must be an array", &events);
  std::optional<std::chrono::system_clock::time_point> startedAt;
  if (const auto text = JsonFields::optionalText(json, "startedAt")) {
    const auto parsed = parseIso8601(*text, Iso8601Fraction::forbidden);
    // A start time that is present but unreadable rejects the record rather than counting as
    // unknown.
    if (!parsed) throw nlohmann::json::type_error::create(302, "startedAt: " + parsed.error().reason(), &json);
    startedAt = *parsed;
  }
  // Filled by position, so the order here must match the type's declaration. Built whole before
  // the assignment, so a throw leaves the caller's record as it was.
  CaptureSessionRecord read{JsonFields::text(json, "audioFileName"),
                            JsonFields::number(json, "sampleRate"),
                            JsonFields::integer(json, "channelCount"),
                            JsonFields::member(json, "timeline").get<CaptureTimeline>(),
                            events.get<std::vector<NowPlayingEvent>>(),
                            JsonFields::text(json, "sourceDescription"),
                            startedAt,
                            JsonFields::integer(json, "version")};
  record = std::move(read);
}

}  // namespace quorvel
