#pragma once
// The entries of the capture bar: three kinds of screenshot and three kinds of recording. The raw texts
// are what the settings store keeps.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class ShotMode { area, window, fullScreen };
enum class RecordMode { app, area, screen };

inline constexpr auto shotModeRawValues = rawValueTable<ShotMode>({
    {ShotMode::area, "area"},
    {ShotMode::window, "window"},
    {ShotMode::fullScreen, "fullScreen"},
});
inline constexpr auto allShotModes = shotModeRawValues.values();
inline constexpr auto recordModeRawValues = rawValueTable<RecordMode>({
    {RecordMode::app, "app"},
    {RecordMode::area, "area"},
    {RecordMode::screen, "screen"},
});
inline constexpr auto allRecordModes = recordModeRawValues.values();

constexpr std::string_view toString(ShotMode mode) { return shotModeRawValues.raw(mode); }
constexpr std::string_view toString(RecordMode mode) { return recordModeRawValues.raw(mode); }
// Exact, case-sensitive matches of the raw texts; any other text gives none.
constexpr std::optional<ShotMode> shotModeFromString(std::string_view rawValue) {
  return shotModeRawValues.value(rawValue);
}
constexpr std::optional<RecordMode> recordModeFromString(std::string_view rawValue) {
  return recordModeRawValues.value(rawValue);
}

class CaptureEntry {
 public:
  // What the person selects for an entry.
  enum class Selection { area, window, display };

  static constexpr CaptureEntry shot(ShotMode mode) { return CaptureEntry(mode); }
  static constexpr CaptureEntry record(RecordMode mode) { return CaptureEntry(mode); }
  // "shot." or "record." and a mode's raw text; none for any other text.
  static std::optional<CaptureEntry> fromStoredName(std::string_view storedName);

  constexpr bool isRecording() const { return std::holds_alternative<RecordMode>(mode_); }
  // The mode of a shot entry, or of a record entry; absent for the other kind.
  constexpr std::optional<ShotMode> shotMode() const;
  constexpr std::optional<RecordMode> recordMode() const;
  std::string storedName() const;
  // The entries of the same kind of target: area with area, window with application, full screen
  // with screen.
  ShotMode shotCounterpart() const;
  RecordMode recordCounterpart() const;
  Selection selection() const;

  bool operator==(const CaptureEntry&) const = default;

 private:
  constexpr explicit CaptureEntry(std::variant<ShotMode, RecordMode> mode) : mode_(mode) {}

  std::variant<ShotMode, RecordMode> mode_;
};

constexpr std::optional<ShotMode> CaptureEntry::shotMode() const {
  if (const auto* mode = std::get_if<ShotMode>(&mode_)) return *mode;
  return std::nullopt;
}

constexpr std::optional<RecordMode> CaptureEntry::recordMode() const {
  if (const auto* mode = std::get_if<RecordMode>(&mode_)) return *mode;
  return std::nullopt;
}

}  // namespace quorvel
