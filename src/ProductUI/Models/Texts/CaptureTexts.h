#pragma once
// Texts of the table "Capture": the capture bar, the capture menu, countdown, notices, permission
// explainer, capture overlay, capture settings, shortcut recorder, shot preview and key names. Key
// names and help tags of keys are shared by the whole application.
#include <cstdint>
#include <optional>
#include <string>

#include "ProductUI/Models/Texts/LocalizedText.h"

namespace quorvel {

enum class ShotMode;
enum class RecordMode;
class CaptureEntry;
enum class SelfTimer;
enum class SeriesInterval;
enum class CaptureActivity;
enum class NamedKey;
struct KeyName;
enum class ScreenshotFormat;
enum class PreviewAutoHide;
struct HotKeyError;
struct ShotError;
struct ScreenshotError;
struct ShotFileError;
struct ShotPreviewNotice;

namespace L10n::Capture {

inline constexpr std::string_view table = "Capture";

// Capture bar: modes, hints and actions
LocalizedText entry(ShotMode mode);
LocalizedText record();
LocalizedText recordMode(RecordMode mode);
LocalizedText recordModeSpoken(RecordMode mode);
LocalizedText seriesHint(ShotMode mode);
LocalizedText capture();
LocalizedText startRecording();
LocalizedText startSeries();
LocalizedText close();
LocalizedText hint(const CaptureEntry& entry);

// Self-timer, series interval, options and sound
LocalizedText timer();
LocalizedText timerValue(SelfTimer timer);
LocalizedText timerSpoken(SelfTimer timer);
LocalizedText timerItem(SelfTimer timer);
LocalizedText series();
LocalizedText seriesValue(std::optional<SeriesInterval> interval);
LocalizedText seriesSpoken(std::optional<SeriesInterval> interval);
LocalizedText seriesItem(std::optional<SeriesInterval> interval);
LocalizedText seriesStopsAfter(std::int64_t hours);
LocalizedText seriesBusy(CaptureActivity activity);
LocalizedText options();
LocalizedText windowShadow();
LocalizedText appSoundOnly();
LocalizedText macSound();
LocalizedText microphone();
LocalizedText state(bool on);

// Keys and key help: the action's wording, resolved now, then the key's name.
LocalizedText withKey(const LocalizedText& action, const std::string& keyName);
LocalizedText escapeKey();
LocalizedText returnKey();
std::string keyName(const KeyName& key);
std::string keyName(NamedKey key);

// Capture menu
LocalizedText menuTitle();
LocalizedText showBar();
LocalizedText goToPreview();
LocalizedText stopSeries();

// Countdown and permission explainer
LocalizedText countdownSpoken(std::int64_t secondsLeft);
LocalizedText countdownNote();
LocalizedText cancel();
LocalizedText explainerTitle();
LocalizedText explainerBody(const std::string& product);
LocalizedText explainerAsked(const std::string& product);
LocalizedText explainerReopen(const std::string& product);
LocalizedText monthlyAlertNotice(const std::string& product);
LocalizedText explainerCheckAgain();
LocalizedText explainerAllow();

// Failure notice
LocalizedText failureTitle(const ShotError& error);
LocalizedText failureReason(const ShotError& error);
LocalizedText failureReason(const ScreenshotError& error);
LocalizedText failureReason(const ShotFileError& error);
// None unless the picture reached the clipboard before an encoding or save failure.
std::optional<LocalizedText> failureCopied(const ShotError& error);

// Capture overlay
LocalizedText thisWindow();
LocalizedText sizeSpoken(std::int64_t width, std::int64_t height);

// Capture settings and shortcut recorder
LocalizedText settingsShortcut();
LocalizedText settingsShortcutHint(bool recording);
LocalizedText settingsShortcutTyping();
LocalizedText settingsShortcutValue(const std::string& keyCaps);
LocalizedText settingsShortcutCancel();
LocalizedText settingsShortcutRestore();
LocalizedText settingsShortcutRetry();
LocalizedText shortcutRefused(const HotKeyError& error);
LocalizedText settingsFormat();
LocalizedText settingsFormatName(ScreenshotFormat format);
LocalizedText settingsWindowShadow();
LocalizedText settingsPreview();
LocalizedText settingsPreviewChoice(PreviewAutoHide autoHide);

// Shot preview
LocalizedText previewAnnotate();
LocalizedText previewCopy();
LocalizedText previewShowInFinder();
LocalizedText previewDelete();
LocalizedText previewDeleteHelp();
LocalizedText previewPicture();
LocalizedText previewNoPicture();
LocalizedText previewDragHelp();
LocalizedText previewClose();
LocalizedText previewSize(std::int64_t width, std::int64_t height);
LocalizedText previewNotice(const ShotPreviewNotice& notice);

}  // namespace L10n::Capture

}  // namespace quorvel
