#pragma once
// Where the recording engine stands, and what it reports while a recording goes on.
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class VideoRecorderPhase {
  idle,
  starting,
  recording,
  paused,
  finishing,  // stopped; the movie is being finished and placed
};

inline constexpr auto videoRecorderPhaseRawValues = rawValueTable<VideoRecorderPhase>({
    {VideoRecorderPhase::idle, "idle"},
    {VideoRecorderPhase::starting, "starting"},
    {VideoRecorderPhase::recording, "recording"},
    {VideoRecorderPhase::paused, "paused"},
    {VideoRecorderPhase::finishing, "finishing"},
});
inline constexpr auto allVideoRecorderPhases = videoRecorderPhaseRawValues.values();
constexpr std::string_view toString(VideoRecorderPhase phase) { return videoRecorderPhaseRawValues.raw(phase); }
constexpr std::optional<VideoRecorderPhase> videoRecorderPhaseFromString(std::string_view rawValue) {
  return videoRecorderPhaseRawValues.value(rawValue);
}
constexpr bool isBusy(VideoRecorderPhase phase) { return phase != VideoRecorderPhase::idle; }
constexpr bool isCapturing(VideoRecorderPhase phase) {
  return phase == VideoRecorderPhase::recording || phase == VideoRecorderPhase::paused;
}

// A bare JSON string, the raw value; any other value throws nlohmann::json::type_error.
void to_json(nlohmann::ordered_json& json, VideoRecorderPhase phase);
void from_json(const nlohmann::json& json, VideoRecorderPhase& phase);

enum class VideoRecorderNotice {
  pictureBlank,
  soundEnded,  // the app whose sound is recorded quit; the picture goes on
};

inline constexpr auto videoRecorderNoticeRawValues = rawValueTable<VideoRecorderNotice>({
    {VideoRecorderNotice::pictureBlank, "pictureBlank"},
    {VideoRecorderNotice::soundEnded, "soundEnded"},
});
constexpr std::string_view toString(VideoRecorderNotice notice) { return videoRecorderNoticeRawValues.raw(notice); }
constexpr std::optional<VideoRecorderNotice> videoRecorderNoticeFromString(std::string_view rawValue) {
  return videoRecorderNoticeRawValues.value(rawValue);
}

// What the engine learned of one named app's sound, taken apart from the screen capture.
enum class VideoSoundEvidence { heard, silentWhilePlaying };

inline constexpr auto videoSoundEvidenceRawValues = rawValueTable<VideoSoundEvidence>({
    {VideoSoundEvidence::heard, "heard"},
    {VideoSoundEvidence::silentWhilePlaying, "silentWhilePlaying"},
});
constexpr std::string_view toString(VideoSoundEvidence evidence) { return videoSoundEvidenceRawValues.raw(evidence); }
constexpr std::optional<VideoSoundEvidence> videoSoundEvidenceFromString(std::string_view rawValue) {
  return videoSoundEvidenceRawValues.value(rawValue);
}

}  // namespace quorvel
