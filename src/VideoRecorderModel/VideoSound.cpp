/*
 * Converts the sound choices to and from JSON. An app and a microphone are plain objects whose
 * absent optional fields are left out, while a sound source is an object with one case key around
 * a payload. caseKeys serves both directions of the source form, and the app's own conversion
 * fills the payload where there is one.
 */
#include "VideoRecorderModel/VideoSound.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

#include "QuorvelCore/Json/JsonFields.h"
#include "VideoRecorderModel/RecorderJson.h"

namespace quorvel {
namespace {

// These spellings are the stored form: changing one makes forms written earlier unreadable.
constexpr std::array<std::pair<VideoSoundSource::Kind, std::string_view>, 4> caseKeys{{
    {VideoSoundSource::Kind::windowApp, "windowApp"},
    {VideoSoundSource::Kind::app, "app"},
    {VideoSoundSource::Kind::none, "none"},
    {VideoSoundSource::Kind::system, "system"},
}};

std::string_view caseKey(VideoSoundSource::Kind kind) {
  for (const auto& [candidate, key] : caseKeys) {
    if (candidate == kind) return key;
  }
  // Reached only by a kind that has no entry in caseKeys, which would then be written as
  // "windowApp"; a new kind must be added to the table.
  return caseKeys.front().second;
}

}  // namespace

void to_json(nlohmann::ordered_json& json, const VideoSoundApp& app) {
  json = nlohmann::ordered_json::object();
  json["id"] = app.id;
  json["displayName"] = app.displayName;
  if (app.bundleID) json["bundleID"] = *app.bundleID;
}

void from_json(const nlohmann::json& json, VideoSoundApp& app) {
  JsonFields::requireObject(json, "A sound app");
  app = VideoSoundApp{JsonFields::text(json, "id"), JsonFields::text(json, "displayName"),
                      JsonFields::optionalText(json, "bundleID")};
}

void to_json(nlohmann::ordered_json& json, const VideoSoundSource& source) {
  nlohmann::ordered_json payload = nlohmann::ordered_json::object();
  // The factories set an app for Kind::app alone, so the other kinds write an empty payload, as in
  // {"system": {}}.
  if (source.app()) payload["_0"] = *source.app();
  json = nlohmann::ordered_json::object();
  json[std::string(caseKey(source.kind()))] = std::move(payload);
}

void from_json(const nlohmann::json& json, VideoSoundSource& source) {
  JsonFields::requireObject(json, "A sound source");
  std::optional<std::pair<VideoSoundSource::Kind, std::string_view>> found;
  int present = 0;
  for (const auto& entry : caseKeys) {
    // Counts known keys only: {"none": {}, "x": 1} counts 1 and is read as none, while {"x": 1}
    // counts 0 and {"none": {}, "system": {}} counts 2, and both are refused.
    if (!json.contains(entry.second)) continue;
    ++present;
    found = entry;
  }
  if (present != 1) {
    throw nlohmann::json::type_error::create(302, "Invalid number of keys found, expected one.", &json);
  }
  // found is set here, since exactly one key matched. The payload must be an object even for cases
  // that read nothing from it, so {"none": null} is refused.
  const nlohmann::json& payload = RecorderJson::requiredObject(json, found->second);
  switch (found->first) {
    case VideoSoundSource::Kind::windowApp:
      source = VideoSoundSource::windowApp();
      return;
    case VideoSoundSource::Kind::app:
      // Both the payload lookup and the app's fields can throw, and they do so before source is
      // assigned.
      source = VideoSoundSource::app(RecorderJson::requiredObject(payload, "_0").get<VideoSoundApp>());
      return;
    case VideoSoundSource::Kind::none:
      source = VideoSoundSource::none();
      return;
    case VideoSoundSource::Kind::system:
      source = VideoSoundSource::system();
      return;
  }
}

void to_json(nlohmann::ordered_json& json, const VideoMicrophone& microphone) {
  json = nlohmann::ordered_json::object();
  // The default microphone becomes {}, which from_json reads back as an absent deviceID.
  if (microphone.deviceID) json["deviceID"] = *microphone.deviceID;
}

void from_json(const nlohmann::json& json, VideoMicrophone& microphone) {
  JsonFields::requireObject(json, "A microphone");
  microphone = VideoMicrophone{JsonFields::optionalText(json, "deviceID")};
}

}  // namespace quorvel
