// The JSON text of sidecars.
#include "LibraryIndex/Sidecars/LibrarySidecar.h"

#include <nlohmann/json.hpp>

#include "Library/LibraryPathRules.h"
#include "LibraryIndex/Items/OptionalJsonFields.h"
#include "LibraryIndex/Sidecars/SidecarPathText.h"
#include "QuorvelCore/Json/JsonFields.h"
#include "QuorvelCore/Json/RawValueJson.h"

namespace quorvel {
namespace {

using Date = LibrarySidecar::Date;

nlohmann::json dateJson(Date date) { return LibrarySidecar::dateText(date); }

// The text goes through LibrarySidecar::date, so the result is already in whole milliseconds. A
// bad date is thrown as a nlohmann exception because that is the family decoded() catches and
// turns into no record.
Date requiredDate(const nlohmann::json& object, std::string_view key) {
  const std::string text = JsonFields::text(object, key);
  const auto date = LibrarySidecar::date(text);
  if (!date) {
    throw nlohmann::json::type_error::create(302, "\"" + std::string(key) + "\" is not an ISO 8601 date", &object);
  }
  return *date;
}

// Only an absent member gives nothing; one that is there but holds no date throws, as a required
// date does.
std::optional<Date> optionalDate(const nlohmann::json& object, std::string_view key) {
  if (JsonFields::optionalMember(object, key) == nullptr) return std::nullopt;
  return requiredDate(object, key);
}

// Each element is converted by its own type's JSON reader. One that throws ends the whole list, so
// no shortened list is kept.
template <class T>
std::vector<T> requiredList(const nlohmann::json& object, std::string_view key) {
  return JsonFields::member(object, key).get<std::vector<T>>();
}

// Tells an absent part from a broken one: absence gives nothing, while an exception from the
// reader passes through and costs the whole record, not just this part. The reader runs only after
// the member is known to be an object.
template <class Part>
std::optional<Part> optionalPart(const nlohmann::json& object, std::string_view key,
                                 Part (*read)(const nlohmann::json&)) {
  const nlohmann::json* member = JsonFields::optionalMember(object, key);
  if (member == nullptr) return std::nullopt;
  JsonFields::requireObject(*member, key);
  return read(*member);
}

// The label is kept as the file has it and not compared with machineTextLabel, so another wording
// survives a read and a later write.
LibrarySidecar::TextPart readTextPart(const nlohmann::json& json) {
  LibrarySidecar::TextPart part;
  part.label = JsonFields::text(json, "label");
  part.readAt = requiredDate(json, "readAt");
  part.lines = requiredList<RecognisedLine>(json, "lines");
  return part;
}

LibrarySidecar::TranscriptPart readTranscriptPart(const nlohmann::json& json) {
  LibrarySidecar::TranscriptPart part;
  part.label = JsonFields::text(json, "label");
  part.madeAt = requiredDate(json, "madeAt");
  part.language = JsonFields::text(json, "language");
  part.words = requiredList<TranscriptWord>(json, "words");
  return part;
}

LibrarySidecar::ScreenTextPart readScreenTextPart(const nlohmann::json& json) {
  LibrarySidecar::ScreenTextPart part;
  part.label = JsonFields::text(json, "label");
  part.readAt = requiredDate(json, "readAt");
  part.lines = requiredList<ShownText>(json, "lines");
  return part;
}

// The parts stay in the order of the file; nothing is sorted or merged here.
LibrarySidecar::SeriesTextPart readSeriesTextPart(const nlohmann::json& json) {
  LibrarySidecar::SeriesTextPart part;
  part.label = JsonFields::text(json, "label");
  part.readAt = requiredDate(json, "readAt");
  part.parts = requiredList<SeriesShownText>(json, "parts");
  return part;
}

// Gives the conversion the function signature optionalPart takes, so the series facts pass the
// same object check as the other parts.
SeriesFacts readSeriesFacts(const nlohmann::json& json) { return json.get<SeriesFacts>(); }

// Fills a default record member by member, and the first exception abandons it. The version is
// only read here; decoded() compares it afterwards. Members this function does not ask for are
// ignored, and so are gone once the record is written again.
LibrarySidecar readSidecar(const nlohmann::json& json) {
  JsonFields::requireObject(json, "A library sidecar");
  LibrarySidecar sidecar;
  sidecar.version = JsonFields::integer(json, "version");
  const std::string id = JsonFields::text(json, "id");
  const auto parsedID = Uuid::parse(id);
  if (!parsedID) throw nlohmann::json::type_error::create(302, "\"id\" is not a UUID", &json);
  sidecar.id = *parsedID;
  sidecar.kind = RawValueJson::read(JsonFields::member(json, "kind"), libraryItemKindRawValues, "library item kind");
  sidecar.state = RawValueJson::read(JsonFields::member(json, "state"), fileStateRawValues, "file state");
  if (const auto file = JsonFields::optionalText(json, "file")) {
    // The stored text may hold byte escapes, so it is turned back into path bytes first. The check
    // below is needed because a broken escape would otherwise leave the field empty, just like a
    // record without a file.
    sidecar.file = SidecarPathText::path(*file);
    if (!sidecar.file) throw nlohmann::json::type_error::create(302, "\"file\" holds a broken byte escape", &json);
  }
  sidecar.createdAt = requiredDate(json, "createdAt");
  sidecar.addedAt = requiredDate(json, "addedAt");
  sidecar.sizeBytes = JsonFields::integer(json, "sizeBytes");
  sidecar.fileModifiedAt = optionalDate(json, "fileModifiedAt");
  sidecar.appName = JsonFields::optionalText(json, "appName");
  sidecar.pixelWidth = JsonFields::optionalInteger(json, "pixelWidth");
  sidecar.pixelHeight = JsonFields::optionalInteger(json, "pixelHeight");
  sidecar.durationSeconds = OptionalJsonFields::number(json, "durationSeconds");
  sidecar.recovered = OptionalJsonFields::boolean(json, "recovered");
  sidecar.missingSince = optionalDate(json, "missingSince");
  // Required even for an item without any reading, which is why sidecarJson writes it
  // unconditionally.
  sidecar.indexing = JsonFields::member(json, "indexing").get<ItemIndexing>();
  sidecar.text = optionalPart(json, "text", readTextPart);
  sidecar.transcript = optionalPart(json, "transcript", readTranscriptPart);
  sidecar.screenText = optionalPart(json, "screenText", readScreenTextPart);
  sidecar.series = optionalPart(json, "series", readSeriesFacts);
  sidecar.seriesText = optionalPart(json, "seriesText", readSeriesTextPart);
  return sidecar;
}

// The counterpart of readSidecar: names and forms must match on both sides, or a value is lost or
// the record no longer reads. Optional values are left out when empty, not written as null.
nlohmann::json sidecarJson(const LibrarySidecar& sidecar) {
  // nlohmann keeps object keys in ascending byte order, which is the order the format asks for.
  nlohmann::json json = nlohmann::json::object();
  json["version"] = sidecar.version;
  json["id"] = sidecar.id.text();
  json["kind"] = sidecar.kind;
  json["state"] = std::string(toString(sidecar.state));
  // A JSON string must be UTF-8 to be dumped, and a path need not be, so it goes through the
  // escaped form.
  if (sidecar.file) json["file"] = SidecarPathText::text(*sidecar.file);
  json["createdAt"] = dateJson(sidecar.createdAt);
  json["addedAt"] = dateJson(sidecar.addedAt);
  json["sizeBytes"] = sidecar.sizeBytes;
  if (sidecar.fileModifiedAt) json["fileModifiedAt"] = dateJson(*sidecar.fileModifiedAt);
  if (sidecar.appName) json["appName"] = *sidecar.appName;
  if (sidecar.pixelWidth) json["pixelWidth"] = *sidecar.pixelWidth;
  if (sidecar.pixelHeight) json["pixelHeight"] = *sidecar.pixelHeight;
  if (sidecar.durationSeconds) json["durationSeconds"] = *sidecar.durationSeconds;
  if (sidecar.recovered) json["recovered"] = *sidecar.recovered;
  if (sidecar.missingSince) json["missingSince"] = dateJson(*sidecar.missingSince);
  json["indexing"] = sidecar.indexing;
  if (const auto& part = sidecar.text) {
    // nlohmann turns a braced list of pairs that each begin with a string into an object. An empty
    // list of lines still becomes an empty array, so a reading that found no text stays distinct
    // from no reading.
    json["text"] = {{"label", part->label}, {"readAt", dateJson(part->readAt)}, {"lines", part->lines}};
  }
  if (const auto& part = sidecar.transcript) {
    json["transcript"] = {{"label", part->label},
                          {"madeAt", dateJson(part->madeAt)},
                          {"language", part->language},
                          {"words", part->words}};
  }
  if (const auto& part = sidecar.screenText) {
    json["screenText"] = {{"label", part->label}, {"readAt", dateJson(part->readAt)}, {"lines", part->lines}};
  }
  if (sidecar.series) json["series"] = *sidecar.series;
  if (const auto& part = sidecar.seriesText) {
    json["seriesText"] = {{"label", part->label}, {"readAt", dateJson(part->readAt)}, {"parts", part->parts}};
  }
  return json;
}

}  // namespace

Expected<std::string, Json::Error> LibrarySidecar::encoded() const {
  return Json::dump(sidecarJson(*this), {.pretty = true, .escapeSlashes = false});
}

// Each failure ends in nothing, with no reason given: text that does not parse, a member of the
// wrong form, another version or an unfit path.
std::optional<LibrarySidecar> LibrarySidecar::decoded(std::string_view bytes) {
  const auto json = Json::parse(bytes);
  if (!json) return std::nullopt;
  try {
    LibrarySidecar sidecar = readSidecar(*json);
    if (sidecar.version != currentVersion) return std::nullopt;
    // The path is judged after its escapes are resolved: U+0000 followed by "2f" counts here as
    // the slash it stands for.
    if (sidecar.file && !LibraryPathRules::isRelativeLibraryPath(*sidecar.file)) return std::nullopt;
    return sidecar;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace quorvel
