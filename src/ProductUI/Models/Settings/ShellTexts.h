#pragma once
// The texts of the application's own frame: its menus, key names and shortcuts, the welcome and help
// windows, and the settings window (table "Shell"). `product` is the product's display name.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ProductUI/Models/Settings/AppVersion.h"
#include "ProductUI/Models/Settings/LoginItemError.h"
#include "ProductUI/Models/Settings/SettingsPane.h"
#include "ProductUI/Models/Settings/ShortcutKeys.h"
#include "ProductUI/Models/Texts/LocalizedText.h"

namespace quorvel::L10n::Shell {

// Application menu and Recording menu.
LocalizedText aboutTitle(std::string_view product);
LocalizedText quitTitle(std::string_view product);
LocalizedText helpTitle(std::string_view product);
LocalizedText showWelcomeAgain();
// The item that opens the settings window, in the tray's menu and the windows' bars.
LocalizedText settingsTitle();
LocalizedText recordingMenuTitle();
LocalizedText recordingMenuPause();
LocalizedText recordingMenuResume();
LocalizedText recordingMenuStop();

// The spoken names of the modifier keys: control, option (Alt), shift and command (Super).
LocalizedText modifierControl();
LocalizedText modifierOption();
LocalizedText modifierShift();
LocalizedText modifierCommand();
// The getter above of the modifier.
LocalizedText modifierName(ShortcutKeys::Modifier modifier);
// A line of glyphs ("⌃⇧5") with each modifier glyph in words followed by "-", for a screen reader:
// "Ctrl-Shift-5". Every other character stays as it is. For a fixed line only: a shortcut's key label
// may begin with a combining mark, which joins the glyph before it; a shortcut is worded from its keys.
std::string spoken(std::string_view glyphs);
// The shortcut in the same words: each modifier's name and "-", then the key.
std::string spoken(const ShortcutKeys& keys);
// The same line as this desktop writes key caps: "Ctrl+Shift+5".
std::string keyCaps(std::string_view glyphs);
// The shortcut as this desktop writes key caps: each modifier's name and "+", then the key.
std::string keyCaps(const ShortcutKeys& keys);

// Shortcuts, and handing the desktop screenshot tool's keys over to the capture bar. `keys` is a shortcut
// as key caps (keyCaps of its glyphs).
LocalizedText shortcutCapture();
LocalizedText shortcutSearch();
LocalizedText shortcutNotRegistered();
LocalizedText shortcutsChange();
LocalizedText handoverTitle(std::string_view keys);
LocalizedText handoverWhy(std::string_view product);
LocalizedText handoverStep1();
LocalizedText handoverStep2();
LocalizedText handoverStep3();
LocalizedText handoverStep4(std::string_view product, std::string_view keys);
LocalizedText handoverStep4Here(std::string_view keys);
LocalizedText handoverDone(std::string_view keys);

// One numbered step: its number, then the step's already worded text.
LocalizedText step(std::int64_t number, std::string_view wording);

// Where pictures and movies are written; `path` as the person reads it ("~/Pictures/...").
LocalizedText filesPictures(std::string_view path);
LocalizedText filesMovies(std::string_view path);

// Welcome window.
LocalizedText welcomeWindowTitle();
LocalizedText welcomeBack();
LocalizedText welcomeContinue();
LocalizedText welcomeDone();
LocalizedText welcomePage(std::int64_t number, std::int64_t count);
LocalizedText welcomeIntroTitle(std::string_view product);
LocalizedText welcomeIntroSentence();
LocalizedText welcomeShotTitle();
LocalizedText welcomeShotBody();
LocalizedText welcomeRecordTitle();
LocalizedText welcomeRecordBody();
LocalizedText welcomeFindTitle();
LocalizedText welcomeFindBody();
LocalizedText welcomePrivate();
LocalizedText welcomeScreenTitle();
LocalizedText welcomeScreenBody(std::string_view product);
LocalizedText welcomeScreenAllowed(std::string_view product);
LocalizedText welcomeScreenNeverAsks();
LocalizedText welcomeScreenLater();
LocalizedText welcomeMicrophoneTitle();
LocalizedText welcomeMicrophoneAllowed(std::string_view product);
LocalizedText welcomeMicrophoneLater();
LocalizedText welcomeShortcutsTitle();
LocalizedText welcomeShortcutsNotSet();
LocalizedText welcomeLibraryTitle();
LocalizedText welcomeLibraryWindow(std::string_view product);
LocalizedText welcomeLibrarySearch(std::string_view keys);
LocalizedText welcomeLibrarySearchNoShortcut();
LocalizedText welcomeLibrarySpeech();
LocalizedText welcomeLibraryAgain();

// Help window.
LocalizedText helpSearchPrompt();
LocalizedText helpSearchLabel();
LocalizedText helpTopicsLabel();
LocalizedText helpNoTopic(std::string_view query);
LocalizedText helpNoTopicHint();

// Help topic titles.
LocalizedText topicShots();
LocalizedText topicSeries();
LocalizedText topicRecording();
LocalizedText topicMicrophone();
LocalizedText topicStopped();
LocalizedText topicAlert();
LocalizedText topicFinding();
LocalizedText topicSpeech();
LocalizedText topicEditing();
LocalizedText topicFiles();
LocalizedText topicShortcuts();
LocalizedText topicRecovery();
LocalizedText topicPrivacy();
LocalizedText topicAcknowledgements();

// Help topic paragraphs. The gaps in the numbers are paragraphs other tables give.
LocalizedText shots1();
LocalizedText shots2();
LocalizedText shots3();
LocalizedText shots4();
LocalizedText series1();
LocalizedText series2();
LocalizedText series3();
LocalizedText series4(std::int64_t hours);
LocalizedText series5();
LocalizedText series6();
LocalizedText series7();
LocalizedText series8();
LocalizedText recording1();
LocalizedText recording2();
LocalizedText recording3();
LocalizedText recording4();
LocalizedText recording5();
LocalizedText microphone1();
LocalizedText microphone2(std::string_view product);
LocalizedText microphone3();
LocalizedText microphone4();
LocalizedText stopped1(std::string_view product);
LocalizedText stopped2();
LocalizedText stopped3();
LocalizedText stopped4();
LocalizedText alert2(std::string_view product);
LocalizedText alert3(std::string_view product);
LocalizedText finding1(std::string_view product);
LocalizedText finding2();
LocalizedText finding3();
LocalizedText finding4();
LocalizedText speech1(std::string_view product);
LocalizedText speech2();
LocalizedText speech4();
LocalizedText editing1();
LocalizedText editing2();
LocalizedText editing3();
LocalizedText editing4();
LocalizedText files3();
LocalizedText files4(std::string_view product);
LocalizedText files5();
LocalizedText shortcuts3();
LocalizedText recovery1(std::string_view product);
LocalizedText recovery2();
LocalizedText recovery3(std::string_view product);
LocalizedText recovery4();
LocalizedText privacy1(std::string_view product);
LocalizedText privacy2();
LocalizedText privacy3();
LocalizedText privacy4(std::string_view product);
LocalizedText privacy5(std::string_view product);

// Acknowledgements.
LocalizedText acknowledgementsIntro(std::string_view product);
LocalizedText acknowledgementEntry(std::string_view name, std::string_view version, std::string_view licence);
LocalizedText acknowledgementEntryNoVersion(std::string_view name, std::string_view licence);
LocalizedText acknowledgementText(std::string_view name);

// Settings: the panes' names, and the window's title, which names the product and the pane.
LocalizedText settingsPane(SettingsPane pane);
LocalizedText settingsWindowTitle(std::string_view product, SettingsPane pane);

// Settings: General pane.
LocalizedText settingsLoginTitle();
LocalizedText settingsLoginToggle(std::string_view product);
LocalizedText settingsLoginExplanation(std::string_view product);
LocalizedText settingsLoginNeedsApproval(std::string_view product);
LocalizedText settingsWelcomeTitle();
LocalizedText settingsWelcomeNote(std::string_view product);
// Waiting for approval reads as settingsLoginNeedsApproval.
LocalizedText settingsLoginFailed(const LoginItemError& error, std::string_view product);
// Without a version it reads as unknown: a build is never shown alone.
LocalizedText settingsVersion(const AppVersion& version);

// Settings: Shortcuts pane.
LocalizedText settingsCaptureShortcutTitle();

// Settings: Recording pane.
LocalizedText settingsSoundTitle();
LocalizedText settingsMicrophone();
LocalizedText settingsMicrophoneNote();
LocalizedText settingsSystemSound();
LocalizedText settingsSystemSoundNote();
LocalizedText settingsRecordingNote();

// Settings: About pane.
LocalizedText settingsPrivacyTitle();
LocalizedText settingsAcknowledgementsTitle();
// The privacy section's three paragraphs, in order.
std::array<LocalizedText, 3> settingsPrivacy(std::string_view product);

}  // namespace quorvel::L10n::Shell
