#pragma once
// Which sound goes with a recording's picture: the computer's (one app's, the recorded window's own,
// all of it, or none) and, apart from it, a microphone.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

struct VideoSoundApp {
  // Identifies the app among the sound sources.
  std::string id;
  std::string displayName;
  std::optional<std::string> bundleID;

  bool operator==(const VideoSoundApp&) const = default;
};

class VideoSoundSource {
 public:
  enum class Kind {
    windowApp,  // the recorded window's own app, delivered with the screen capture
    app,        // one named app, taken apart from the screen capture
    none,
    system,  // all of the computer's sound, delivered with the screen capture
  };

  // No sound of the computer.
  VideoSoundSource() = default;

  static VideoSoundSource windowApp() { return VideoSoundSource(Kind::windowApp, std::nullopt); }
  static VideoSoundSource app(VideoSoundApp app) { return VideoSoundSource(Kind::app, std::move(app)); }
  static VideoSoundSource none() { return VideoSoundSource(Kind::none, std::nullopt); }
  static VideoSoundSource system() { return VideoSoundSource(Kind::system, std::nullopt); }

  Kind kind() const { return kind_; }
  // Only for `app`.
  const std::optional<VideoSoundApp>& app() const { return app_; }
  bool comesWithTheCapture() const { return kind_ == Kind::windowApp || kind_ == Kind::system; }

  bool operator==(const VideoSoundSource&) const = default;

 private:
  VideoSoundSource(Kind kind, std::optional<VideoSoundApp> app) : kind_(kind), app_(std::move(app)) {}

  Kind kind_ = Kind::none;
  std::optional<VideoSoundApp> app_;
};

struct VideoMicrophone {
  // Absent for the default microphone.
  std::optional<std::string> deviceID;

  static VideoMicrophone systemDefault() { return {}; }
  // The name of the movie's microphone track.
  static constexpr std::string_view trackName = "Microphone";

  bool operator==(const VideoMicrophone&) const = default;
};

// {"id", "displayName", "bundleID"}; the identifier and name required.
void to_json(nlohmann::ordered_json& json, const VideoSoundApp& app);
void from_json(const nlohmann::json& json, VideoSoundApp& app);
// One key naming the case, holding an object: {"none": {}}, {"app": {"_0": <app>}}. Keys that name no
// case are ignored; none or two case keys fail with "Invalid number of keys found, expected one."
void to_json(nlohmann::ordered_json& json, const VideoSoundSource& source);
void from_json(const nlohmann::json& json, VideoSoundSource& source);
// {"deviceID"}, left out for the default microphone.
void to_json(nlohmann::ordered_json& json, const VideoMicrophone& microphone);
void from_json(const nlohmann::json& json, VideoMicrophone& microphone);

}  // namespace quorvel
