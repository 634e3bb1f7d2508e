#pragma once
// What a player reported while sound was captured: which kind of player, when on the host clock, in
// which state, which track and how far into it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "MediaModel/TrackMetadata.h"

namespace quorvel {

enum class NowPlayingSourceKind { music, tonePlayer, manual };
enum class PlayerState { playing, paused, stopped, unknown };

inline constexpr std::array<NowPlayingSourceKind, 3> allNowPlayingSourceKinds = {
    NowPlayingSourceKind::music, NowPlayingSourceKind::tonePlayer, NowPlayingSourceKind::manual};

std::string_view rawValue(NowPlayingSourceKind kind);
std::optional<NowPlayingSourceKind> nowPlayingSourceKind(std::string_view rawValue);
std::string_view rawValue(PlayerState state);
std::optional<PlayerState> playerState(std::string_view rawValue);

struct NowPlayingEvent {
  NowPlayingSourceKind source = NowPlayingSourceKind::music;
  // Host clock ticks, the clock of the capture timeline's marks.
  std::uint64_t hostTime = 0;
  PlayerState state = PlayerState::unknown;
  std::optional<std::string> trackID{};
  std::optional<TrackMetadata> track{};
  std::optional<double> duration{};
  std::optional<double> position{};
  bool isAdvertisement = false;

  bool operator==(const NowPlayingEvent&) const = default;
};

void to_json(nlohmann::json& json, NowPlayingSourceKind kind);
void from_json(const nlohmann::json& json, NowPlayingSourceKind& kind);
void to_json(nlohmann::json& json, PlayerState state);
void from_json(const nlohmann::json& json, PlayerState& state);
void to_json(nlohmann::json& json, const Artwork& artwork);
void from_json(const nlohmann::json& json, Artwork& artwork);
void to_json(nlohmann::json& json, const TrackMetadata& track);
void from_json(const nlohmann::json& json, TrackMetadata& track);
void to_json(nlohmann::json& json, const NowPlayingEvent& event);
void from_json(const nlohmann::json& json, NowPlayingEvent& event);

}  // namespace quorvel
