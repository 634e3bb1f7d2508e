/*
 * Converts now-playing events, with their track and artwork, to JSON and back. The types nest
 * through nlohmann's to_json and from_json overloads: an event writes its track, and a track its
 * artwork. Each enum has one table of texts that serves both directions. Optional fields without a
 * value are left out on writing. The readers build a complete value before assigning it, so a
 * missing required key or a wrong type throws and leaves the target as it was.
 */
#include "MediaModel/NowPlayingEvent.h"

#include <nlohmann/json.hpp>

#include "MediaModel/HostTimeJson.h"
#include "QuorvelCore/Json/JsonFields.h"
#include "QuorvelCore/Json/RawValueJson.h"
#include "QuorvelCore/RawValueTable.h"
#include "QuorvelCore/Text/Base64.h"

namespace quorvel {
namespace {

// These texts are the stored form, so changing one means that files already written no longer
// match the table.
constexpr auto sourceKinds = rawValueTable<NowPlayingSourceKind>({{NowPlayingSourceKind::music, "music"},
                                                                  {NowPlayingSourceKind::tonePlayer, "tonePlayer"},
                                                                  {NowPlayingSourceKind::manual, "manual"}});
constexpr auto playerStates = rawValueTable<PlayerState>({{PlayerState::playing, "playing"},
                                                          {PlayerState::paused, "paused"},
                                                          {PlayerState::stopped, "stopped"},
                                                          {PlayerState::unknown, "unknown"}});

// Writes no key for an empty optional, while false, zero and empty text are written, which keeps
// absence distinct from them. The json must be an object or null, since operator[] with a key
// throws on other types.
template <class T>
void putOptional(nlohmann::json& json, const char* key, const std::optional<T>& value) {
  if (value) json[key] = *value;
}

// Checks the type here so that the error names the key. The number 1 or the text "true" is refused
// rather than converted.
bool boolean(const nlohmann::json& value, std::string_view key) {
  if (!value.is_boolean())
    throw nlohmann::json::type_error::create(302, std::string(key) + " must be true or false", &value);
  return value.get<bool>();
}

std::optional<bool> optionalBool(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json* value = JsonFields::optionalMember(object, key);
  if (value == nullptr) return std::nullopt;
  return boolean(*value, key);
}

std::optional<double> optionalNumber(const nlohmann::json& object, std::string_view key) {
  // This lookup only tells absent from present. A present member goes on to JsonFields::number and
  // is not quietly treated as absent.
  if (JsonFields::optionalMember(object, key) == nullptr) return std::nullopt;
  return JsonFields::number(object, key);
}

}  // namespace

std::string_view rawValue(NowPlayingSourceKind kind) { return sourceKinds.raw(kind); }
std::optional<NowPlayingSourceKind> nowPlayingSourceKind(std::string_view rawValue) {
  return sourceKinds.value(rawValue);
}
std::string_view rawValue(PlayerState state) { return playerStates.raw(state); }
std::optional<PlayerState> playerState(std::string_view rawValue) { return playerStates.value(rawValue); }

// Without this overload nlohmann would store the enum as its integer, and reordering the
// enumerators would change the meaning of stored files.
void to_json(nlohmann::json& json, NowPlayingSourceKind kind) { json = rawValue(kind); }
void from_json(const nlohmann::json& json, NowPlayingSourceKind& kind) {
  kind = RawValueJson::read(json, sourceKinds, "now-playing source");
}
void to_json(nlohmann::json& json, PlayerState state) { json = rawValue(state); }
void from_json(const nlohmann::json& json, PlayerState& state) {
  state = RawValueJson::read(json, playerStates, "player state");
}

void to_json(nlohmann::json& json, const Artwork& artwork) {
  // JSON has no binary type, so the image bytes are written as Base64 text, a third longer: 300
  // bytes become 400 characters.
  json = nlohmann::json{{"data", Base64::encode(artwork.data)}, {"mimeType", artwork.mimeType}};
  putOptional(json, "width", artwork.width);
  putOptional(json, "height", artwork.height);
}

void from_json(const nlohmann::json& json, Artwork& artwork) {
  JsonFields::requireObject(json, "artwork");
  auto data = Base64::decode(JsonFields::text(json, "data"));
  // Text that does not decode raises the same type_error 302 as a value of the wrong type, so
  // callers can handle both alike.
  if (!data) throw nlohmann::json::type_error::create(302, "artwork data is not Base64 text", &json);
  // Values are matched by position. Width and height are read the same way, so swapping them would
  // compile and go unnoticed.
  artwork = Artwork{std::move(*data), JsonFields::text(json, "mimeType"), JsonFields::optionalInteger(json, "width"),
                    JsonFields::optionalInteger(json, "height")};
}

void to_json(nlohmann::json& json, const TrackMetadata& track) {
  // Starting from an empty object makes a track without fields come out as {} and not as null,
  // which is not the object from_json requires.
  json = nlohmann::json::object();
  putOptional(json, "title", track.title);
  putOptional(json, "artist", track.artist);
  putOptional(json, "album", track.album);
  putOptional(json, "albumArtist", track.albumArtist);
  putOptional(json, "trackNumber", track.trackNumber);
  putOptional(json, "trackCount", track.trackCount);
  putOptional(json, "discNumber", track.discNumber);
  putOptional(json, "discCount", track.discCount);
  putOptional(json, "year", track.year);
  putOptional(json, "releaseDate", track.releaseDate);
  putOptional(json, "genre", track.genre);
  putOptional(json, "comment", track.comment);
  putOptional(json, "isCompilation", track.isCompilation);
  putOptional(json, "isrc", track.isrc);
  putOptional(json, "artwork", track.artwork);
  putOptional(json, "sourceApp", track.sourceApp);
  putOptional(json, "sourceTrackID", track.sourceTrackID);
}

void from_json(const nlohmann::json& json, TrackMetadata& track) {
  JsonFields::requireObject(json, "track");
  using JsonFields::optionalInteger;
  using JsonFields::optionalText;
  const nlohmann::json* artwork = JsonFields::optionalMember(json, "artwork");
  // The order must follow the declaration order of TrackMetadata. Neighbours often share a type,
  // so swapping trackNumber and trackCount, for example, would compile and exchange their values.
  // A new field has to be added both here and in to_json, or it is lost when a record is written
  // and read back.
  track = TrackMetadata{optionalText(json, "title"),
                        optionalText(json, "artist"),
                        optionalText(json, "album"),
                        optionalText(json, "albumArtist"),
                        optionalInteger(json, "trackNumber"),
                        optionalInteger(json, "trackCount"),
                        optionalInteger(json, "discNumber"),
                        optionalInteger(json, "discCount"),
                        optionalInteger(json, "year"),
                        optionalText(json, "releaseDate"),
                        optionalText(json, "genre"),
                        optionalText(json, "comment"),
                        optionalBool(json, "isCompilation"),
                        optionalText(json, "isrc"),
                        artwork != nullptr ? std::optional<Artwork>(artwork->get<Artwork>()) : std::nullopt,
                        optionalText(json, "sourceApp"),
                        optionalText(json, "sourceTrackID")};
}

void to_json(nlohmann::json& json, const NowPlayingEvent& event) {
  // These four keys are written for every event, and from_json requires them; the four below may
  // be missing.
  json = nlohmann::json{{"source", event.source},
                        {"hostTime", event.hostTime},
                        {"state", event.state},
                        {"isAdvertisement", event.isAdvertisement}};
  putOptional(json, "trackID", event.trackID);
  putOptional(json, "track", event.track);
  putOptional(json, "duration", event.duration);
  putOptional(json, "position", event.position);
}

void from_json(const nlohmann::json& json, NowPlayingEvent& event) {
  JsonFields::requireObject(json, "now-playing event");
  const nlohmann::json* track = JsonFields::optionalMember(json, "track");
  // Braced initialisers are evaluated from left to right, so when several fields are bad, the
  // first in this order is the one reported. Keys not named here are not looked at.
  event = NowPlayingEvent{JsonFields::member(json, "source").get<NowPlayingSourceKind>(),
                          readHostTime(json, "hostTime"),
                          JsonFields::member(json, "state").get<PlayerState>(),
                          JsonFields::optionalText(json, "trackID"),
                          track != nullptr ? std::optional<TrackMetadata>(track->get<TrackMetadata>()) : std::nullopt,
                          optionalNumber(json, "duration"),
                          optionalNumber(json, "position"),
                          boolean(JsonFields::member(json, "isAdvertisement"), "isAdvertisement")};
}

}  // namespace quorvel
