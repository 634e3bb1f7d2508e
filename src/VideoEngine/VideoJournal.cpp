/*
 * Turns a journal into JSON text and back, and derives the paths of the movies that belong to it.
 * encoded() and decoded() have to agree on the keys and on the form of the start time. Decoding
 * gives a whole journal or none, so callers never see one that is partly filled.
 */
#include "VideoEngine/VideoJournal.h"

#include <nlohmann/json.hpp>

#include "QuorvelCore/Json/JsonFields.h"
#include "QuorvelCore/Time/Iso8601.h"
#include "VideoEngine/VideoFiles.h"
#include "VideoRecorderModel/RecorderJson.h"

namespace quorvel {
namespace {

// "YYYY-MM-DDThh:mm:ssZ": the one form a journal's start time is written in.
constexpr std::size_t journalDateLength = 20;

// The length and the final "Z" are checked before parsing, so other spellings of a time are
// refused: "2024-03-05T09:07:02Z" has 20 characters and passes, the same with "+02:00" has 25 and
// does not.
std::optional<std::chrono::system_clock::time_point> journalDate(const std::string& text) {
  if (text.size() != journalDateLength || text.back() != 'Z') return std::nullopt;
  auto date = parseIso8601(text, Iso8601Fraction::forbidden);
  if (!date) return std::nullopt;
  return *date;
}

// Keeps an absent flag apart from one that is false.
std::optional<bool> journalFlag(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json* value = JsonFields::optionalMember(object, key);
  if (!value) return std::nullopt;
  return JsonFields::boolean(object, key);
}

// The name is built from the prefix and the identifier, not from the current file name, so it
// comes out the same once temporaryPath names a copy: "<prefix><id>-finished.mov" with an empty
// tail gives "<prefix><id>.mov". This holds as long as copies keep the folder and extension of the
// writer's file.
std::filesystem::path besideOriginal(const VideoJournal& journal, std::string_view tail) {
  const std::filesystem::path& movie = journal.temporaryPath;
  return movie.parent_path() /
         (VideoFiles::temporaryPrefix() + journal.id.text() + std::string(tail) + movie.extension().string());
}

}  // namespace

std::filesystem::path VideoJournal::originalURL() const { return besideOriginal(*this, ""); }

std::filesystem::path VideoJournal::copyURL(std::string_view word) const {
  return besideOriginal(*this, "-" + std::string(word));
}

Expected<std::string, Json::Error> VideoJournal::encoded() const {
  nlohmann::ordered_json object;
  object["id"] = id.text();
  object["temporaryPath"] = temporaryPath.string();
  object["libraryRoot"] = libraryRoot.string();
  object["source"] = source;
  // Tests for presence, not for the value, so a cut at 0 is written too.
  if (protectedCutAt) object["protectedCutAt"] = *protectedCutAt;
  object["format"] = format;
  // Must match what journalDate() accepts. A fraction of a second is lost here, so such a journal
  // does not compare equal after a round trip.
  object["startedAt"] = iso8601Text(startedAt, {.precision = Iso8601Precision::seconds, .utcOffsetMinutes = 0});
  if (finishedCopy) object["finishedCopy"] = *finishedCopy;
  if (recordsMicrophone) object["recordsMicrophone"] = *recordsMicrophone;
  // The conversion to nlohmann::json puts the keys in sorted order, whatever the order of the
  // assignments.
  return Json::dump(nlohmann::json(object), {.pretty = false, .escapeSlashes = true});
}

std::optional<VideoJournal> VideoJournal::decoded(std::string_view text) {
  auto parsed = Json::parse(text);
  if (!parsed) return std::nullopt;
  const nlohmann::json& object = *parsed;
  try {
    JsonFields::requireObject(object, "journal");
    VideoJournal journal;
    journal.id = RecorderJson::uuid(object, "id");
    journal.temporaryPath = JsonFields::text(object, "temporaryPath");
    journal.libraryRoot = JsonFields::text(object, "libraryRoot");
    journal.source = RecorderJson::requiredObject(object, "source").get<VideoSource>();
    journal.format = RecorderJson::requiredObject(object, "format").get<VideoFormat>();
    auto startedAt = journalDate(JsonFields::text(object, "startedAt"));
    // A bad date comes back as none rather than as an exception, so it needs its own exit.
    if (!startedAt) return std::nullopt;
    journal.startedAt = *startedAt;
    journal.protectedCutAt = JsonFields::optionalNumber(object, "protectedCutAt");
    journal.finishedCopy = journalFlag(object, "finishedCopy");
    journal.recordsMicrophone = journalFlag(object, "recordsMicrophone");
    return journal;
  } catch (const nlohmann::json::exception&) {
    // A missing required key or a value of the wrong type ends up here as an exception and refuses
    // the whole journal.
    return std::nullopt;
  }
}

}  // namespace quorvel
