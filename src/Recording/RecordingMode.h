#pragma once
// What a recording captures: one app's window, an area of a display, or a whole display; and which of
// the computer's sound can go with it.
#include <optional>
#include <span>
#include <string_view>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class RecordingMode { app, area, screen };

inline constexpr auto recordingModeRawValues = rawValueTable<RecordingMode>({
    {RecordingMode::app, "app"},
    {RecordingMode::area, "area"},
    {RecordingMode::screen, "screen"},
});
inline constexpr auto allRecordingModes = recordingModeRawValues.values();
constexpr std::string_view toString(RecordingMode mode) { return recordingModeRawValues.raw(mode); }
constexpr std::optional<RecordingMode> recordingModeFromString(std::string_view rawValue) {
  return recordingModeRawValues.value(rawValue);
}

enum class RecordingSound {
  app,  // the recorded window's own app: the only choice for a window
  none,
  all,  // all of the computer's sound
};

inline constexpr auto recordingSoundRawValues = rawValueTable<RecordingSound>({
    {RecordingSound::app, "app"},
    {RecordingSound::none, "none"},
    {RecordingSound::all, "all"},
});
inline constexpr auto allRecordingSounds = recordingSoundRawValues.values();
constexpr std::string_view toString(RecordingSound sound) { return recordingSoundRawValues.raw(sound); }
constexpr std::optional<RecordingSound> recordingSoundFromString(std::string_view rawValue) {
  return recordingSoundRawValues.value(rawValue);
}

inline constexpr RecordingSound windowSoundChoices[] = {RecordingSound::app};
inline constexpr RecordingSound displaySoundChoices[] = {RecordingSound::none, RecordingSound::all};
// The sounds offered for a mode, in the order shown.
constexpr std::span<const RecordingSound> soundChoices(RecordingMode mode) {
  if (mode == RecordingMode::app) return windowSoundChoices;
  return displaySoundChoices;
}
constexpr bool showsPointer(RecordingMode mode) { return mode != RecordingMode::app; }
constexpr bool stopsOnProtectedContent(RecordingMode mode) { return mode == RecordingMode::app; }

}  // namespace quorvel
