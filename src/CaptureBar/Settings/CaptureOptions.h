#pragma once
// How the person last captured, remembered between runs: the picture format, the window shadow, the
// self-timer, the sound of recordings, the chosen entry and how long the shot preview stays. They are
// stored as seven flat settings, read back tolerantly: a missing value, or one of the wrong kind or
// outside the known ones, takes its default and never fails the rest.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "CaptureBar/Choices/CaptureEntry.h"
#include "CaptureBar/Choices/RecordingIntent.h"
#include "CaptureBar/Choices/ScreenshotFormat.h"
#include "QuorvelCore/Settings/SettingsStorage.h"

namespace quorvel {

// The countdown before a capture; the values are its seconds.
enum class SelfTimer { off = 0, fiveSeconds = 5, tenSeconds = 10 };

int seconds(SelfTimer timer);
// The cycle off, 5, 10, off.
SelfTimer next(SelfTimer timer);
// Exactly 0, 5 and 10.
std::optional<SelfTimer> selfTimerFromSeconds(std::int64_t seconds);

// How long the shot preview stays before it hides itself; the values are its seconds, 0 for never.
enum class PreviewAutoHide { never = 0, fiveSeconds = 5, tenSeconds = 10, thirtySeconds = 30 };

int seconds(PreviewAutoHide autoHide);
// Exactly 0, 5, 10 and 30.
std::optional<PreviewAutoHide> previewAutoHideFromSeconds(std::int64_t seconds);

struct CaptureOptions {
  // The settings keys, one per field, and all seven in field order.
  struct Key {
    static constexpr std::string_view format = "capture.screenshotFormat";
    static constexpr std::string_view includesWindowShadow = "capture.windowShadow";
    static constexpr std::string_view selfTimer = "capture.selfTimerSeconds";
    static constexpr std::string_view systemSound = "capture.recordSystemSound";
    static constexpr std::string_view microphone = "capture.recordMicrophone";
    static constexpr std::string_view entry = "capture.entry";
    static constexpr std::string_view previewAutoHide = "capture.previewAutoHideSeconds";
    static constexpr std::array<std::string_view, 7> all{
        format, includesWindowShadow, selfTimer, systemSound, microphone, entry, previewAutoHide};
  };

  // The flat stored form: texts, Booleans and integers under the keys above.
  using Stored = std::map<std::string, SettingsValue, std::less<>>;

  // The defaults are the options of a fresh user.
  ScreenshotFormat format = ScreenshotFormat::png;
  bool includesWindowShadow = true;
  SelfTimer selfTimer = SelfTimer::off;
  RecordingIntent::SystemSound systemSound = RecordingIntent::SystemSound::none;
  bool microphone = false;
  CaptureEntry entry = CaptureEntry::shot(ShotMode::area);
  PreviewAutoHide previewAutoHide = PreviewAutoHide::never;

  // Every key, always.
  Stored stored() const;
  // Never fails; keys other than the seven are ignored.
  static CaptureOptions fromStored(const Stored& stored);

  bool operator==(const CaptureOptions&) const = default;
};

}  // namespace quorvel
