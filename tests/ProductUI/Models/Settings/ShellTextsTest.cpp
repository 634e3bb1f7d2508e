/*
 * Lists the shell's text getters with the table, key and arguments that each call should produce,
 * then tests how glyph shortcuts turn into words and how outside text is put into a sentence. The
 * rows go to GetterCalls::add while the namespace-scope constants are being initialised, so they
 * are there before gtest runs a test. The sample constants come first because initialisation
 * within a source file follows the order of definition. The two tests at the end call the getters
 * directly and compare finished strings.
 */
#include "ProductUI/Models/Settings/ShellTexts.h"

#include <gtest/gtest.h>

#include "../Texts/GetterCalls.h"
#include "../Texts/TextSamples.h"

namespace quorvel {
namespace {

namespace Shell = L10n::Shell;

using TextSamples::product;
// This is already in the Linux form that keyCaps gives for ⌃⇧5, so the handover and library search
// rows expect it back unchanged as their argument. It must stay above the table, which reads it
// during initialisation.
const std::string keys = "Ctrl+Shift+5";
const std::string path;
// The sample mixes two placeholder styles with markup, so that a getter which formatted, escaped
// or stripped its argument would give something different. It serves twice: as the expected
// argument of helpNoTopic in the table, and in the finished sentence in the last test.
const std::string query = "%@ {0} <img src=x>";
// The name, version and licence samples all differ, so a getter that passed them on in the wrong
// order would not match its row. acknowledgementEntry expects name, version, licence; the variant
// without a version expects name, licence.
const std::string name = "libexample";
const std::string version = "1.2.3";
const std::string licence = "MIT";
// An instruction that is worded elsewhere and passed in. step(3, wording) must carry it as its
// second argument, after the number, and the apostrophe has to stay as it is.
const std::string wording = "Open your desktop's keyboard settings.";

// settingsPrivacy returns its three lines together, so they are fetched once here and entered as
// separate rows at the end of the table. The first and third carry the product name and the second
// has no argument. This must be defined before the table, which indexes it from 0 to 2.
const std::array<LocalizedText, 3> privacy = Shell::settingsPrivacy(product);

// A key ends with one placeholder per argument, in order: %@ for text, %lld for a 64-bit integer.
// So step(3, wording) expects "shell.step %lld %@" with int64 3 and then the wording. Integers are
// written as std::int64_t to match the argument type. Getters that choose between keys have a row
// per outcome: settingsVersion without a version gives the unknown key even when the build "42" is
// known, and a needsApproval error shares its key with settingsLoginNeedsApproval. The window
// title expects the pane's name already resolved to a string. The bool exists only so that the
// call runs at namespace scope.
const bool shellCallsAdded = GetterCalls::add({
    {Shell::aboutTitle(product), "Shell", "shell.menu.about %@", {product}},
    {Shell::quitTitle(product), "Shell", "shell.menu.quit %@", {product}},
    {Shell::helpTitle(product), "Shell", "shell.help.title %@", {product}},
    {Shell::showWelcomeAgain(), "Shell", "shell.menu.welcome"},
    {Shell::settingsTitle(), "Shell", "shell.menu.settings"},
    {Shell::recordingMenuTitle(), "Shell", "shell.menu.recording.title"},
    {Shell::recordingMenuPause(), "Shell", "shell.menu.recording.pause"},
    {Shell::recordingMenuResume(), "Shell", "shell.menu.recording.resume"},
    {Shell::recordingMenuStop(), "Shell", "shell.menu.recording.stop"},
    {Shell::modifierControl(), "Shell", "shell.key.control"},
    {Shell::modifierOption(), "Shell", "shell.key.option"},
    {Shell::modifierShift(), "Shell", "shell.key.shift"},
    {Shell::modifierCommand(), "Shell", "shell.key.command"},
    {Shell::shortcutCapture(), "Shell", "shell.shortcut.capture"},
    {Shell::shortcutSearch(), "Shell", "shell.shortcut.search"},
    {Shell::shortcutNotRegistered(), "Shell", "shell.shortcut.none"},
    {Shell::shortcutsChange(), "Shell", "shell.shortcut.change"},
    {Shell::handoverTitle(keys), "Shell", "shell.handover.title %@", {keys}},
    {Shell::handoverWhy(product), "Shell", "shell.handover.why %@", {product}},
    {Shell::handoverStep1(), "Shell", "shell.handover.step1"},
    {Shell::handoverStep2(), "Shell", "shell.handover.step2"},
    {Shell::handoverStep3(), "Shell", "shell.handover.step3"},
    {Shell::handoverStep4(product, keys), "Shell", "shell.handover.step4 %@ %@", {product, keys}},
    {Shell::handoverStep4Here(keys), "Shell", "shell.handover.step4.here %@", {keys}},
    {Shell::handoverDone(keys), "Shell", "shell.handover.done %@", {keys}},
    {Shell::step(3, wording), "Shell", "shell.step %lld %@", {std::int64_t{3}, wording}},
    {Shell::filesPictures(path), "Shell", "shell.files.pictures %@", {path}},
    {Shell::filesMovies(path), "Shell", "shell.files.movies %@", {path}},
    {Shell::welcomeWindowTitle(), "Shell", "welcome.window.title"},
    {Shell::welcomeBack(), "Shell", "welcome.back"},
    {Shell::welcomeContinue(), "Shell", "welcome.continue"},
    {Shell::welcomeDone(), "Shell", "welcome.done"},
    {Shell::welcomePage(3, 5), "Shell", "welcome.page %lld %lld", {std::int64_t{3}, std::int64_t{5}}},
    {Shell::welcomeIntroTitle(product), "Shell", "welcome.intro.title %@", {product}},
    {Shell::welcomeIntroSentence(), "Shell", "welcome.intro.sentence"},
    {Shell::welcomeShotTitle(), "Shell", "welcome.intro.shot.title"},
    {Shell::welcomeShotBody(), "Shell", "welcome.intro.shot.body"},
    {Shell::welcomeRecordTitle(), "Shell", "welcome.intro.record.title"},
    {Shell::welcomeRecordBody(), "Shell", "welcome.intro.record.body"},
    {Shell::welcomeFindTitle(), "Shell", "welcome.intro.find.title"},
    {Shell::welcomeFindBody(), "Shell", "welcome.intro.find.body"},
    {Shell::welcomePrivate(), "Shell", "welcome.intro.private"},
    {Shell::welcomeScreenTitle(), "Shell", "welcome.screen.title"},
    {Shell::welcomeScreenBody(product), "Shell", "welcome.screen.body %@", {product}},
    {Shell::welcomeScreenAllowed(product), "Shell", "welcome.screen.allowed %@", {product}},
    {Shell::welcomeScreenNeverAsks(), "Shell", "welcome.screen.neverAsks"},
    {Shell::welcomeScreenLater(), "Shell", "welcome.screen.later"},
    {Shell::welcomeMicrophoneTitle(), "Shell", "welcome.microphone.title"},
    {Shell::welcomeMicrophoneAllowed(product), "Shell", "welcome.microphone.allowed %@", {product}},
    {Shell::welcomeMicrophoneLater(), "Shell", "welcome.microphone.later"},
    {Shell::welcomeShortcutsTitle(), "Shell", "welcome.shortcuts.title"},
    {Shell::welcomeShortcutsNotSet(), "Shell", "welcome.shortcuts.notSet"},
    {Shell::welcomeLibraryTitle(), "Shell", "welcome.library.title"},
    {Shell::welcomeLibraryWindow(product), "Shell", "welcome.library.window %@", {product}},
    {Shell::welcomeLibrarySearch(keys), "Shell", "welcome.library.search %@", {keys}},
    {Shell::welcomeLibrarySearchNoShortcut(), "Shell", "welcome.library.search.noShortcut"},
    {Shell::welcomeLibrarySpeech(), "Shell", "welcome.library.speech"},
    {Shell::welcomeLibraryAgain(), "Shell", "welcome.library.again"},
    {Shell::helpSearchPrompt(), "Shell", "help.search.prompt"},
    {Shell::helpSearchLabel(), "Shell", "help.search.label"},
    {Shell::helpTopicsLabel(), "Shell", "help.topics.label"},
    {Shell::helpNoTopic(query), "Shell", "help.search.none %@", {query}},
    {Shell::helpNoTopicHint(), "Shell", "help.search.none.hint"},
    {Shell::topicShots(), "Shell", "help.topic.shots"},
    {Shell::topicSeries(), "Shell", "help.topic.series"},
    {Shell::topicRecording(), "Shell", "help.topic.recording"},
    {Shell::topicMicrophone(), "Shell", "help.topic.microphone"},
    {Shell::topicStopped(), "Shell", "help.topic.stopped"},
    {Shell::topicAlert(), "Shell", "help.topic.alert"},
    {Shell::topicFinding(), "Shell", "help.topic.finding"},
    {Shell::topicSpeech(), "Shell", "help.topic.speech"},
    {Shell::topicEditing(), "Shell", "help.topic.editing"},
    {Shell::topicFiles(), "Shell", "help.topic.files"},
    {Shell::topicShortcuts(), "Shell", "help.topic.shortcuts"},
    {Shell::topicRecovery(), "Shell", "help.topic.recovery"},
    {Shell::topicPrivacy(), "Shell", "help.topic.privacy"},
    {Shell::topicAcknowledgements(), "Shell", "help.topic.acknowledgements"},
    {Shell::shots1(), "Shell", "help.shots.1"},
    {Shell::shots2(), "Shell", "help.shots.2"},
    {Shell::shots3(), "Shell", "help.shots.3"},
    {Shell::shots4(), "Shell", "help.shots.4"},
    {Shell::series1(), "Shell", "help.series.start"},
    {Shell::series2(), "Shell", "help.series.unchanged"},
    {Shell::series3(), "Shell", "help.series.light"},
    {Shell::series4(24), "Shell", "help.series.stops %lld", {std::int64_t{24}}},
    {Shell::series5(), "Shell", "help.series.awake"},
    {Shell::series6(), "Shell", "help.series.files"},
    {Shell::series7(), "Shell", "help.series.words"},
    {Shell::series8(), "Shell", "help.series.people"},
    {Shell::recording1(), "Shell", "help.recording.1"},
    {Shell::recording2(), "Shell", "help.recording.2"},
    {Shell::recording3(), "Shell", "help.recording.3"},
    {Shell::recording4(), "Shell", "help.recording.4"},
    {Shell::recording5(), "Shell", "help.recording.5"},
    {Shell::microphone1(), "Shell", "help.microphone.1"},
    {Shell::microphone2(product), "Shell", "help.microphone.2 %@", {product}},
    {Shell::microphone3(), "Shell", "help.microphone.3"},
    {Shell::microphone4(), "Shell", "help.microphone.4"},
    {Shell::stopped1(product), "Shell", "help.stopped.1 %@", {product}},
    {Shell::stopped2(), "Shell", "help.stopped.2"},
    {Shell::stopped3(), "Shell", "help.stopped.3"},
    {Shell::stopped4(), "Shell", "help.stopped.4"},
    {Shell::alert2(product), "Shell", "help.alert.2 %@", {product}},
    {Shell::alert3(product), "Shell", "help.alert.3 %@", {product}},
    {Shell::finding1(product), "Shell", "help.finding.1 %@", {product}},
    {Shell::finding2(), "Shell", "help.finding.2"},
    {Shell::finding3(), "Shell", "help.finding.3"},
    {Shell::finding4(), "Shell", "help.finding.4"},
    {Shell::speech1(product), "Shell", "help.speech.1 %@", {product}},
    {Shell::speech2(), "Shell", "help.speech.2"},
    {Shell::speech4(), "Shell", "help.speech.4"},
    {Shell::editing1(), "Shell", "help.editing.1"},
    {Shell::editing2(), "Shell", "help.editing.2"},
    {Shell::editing3(), "Shell", "help.editing.3"},
    {Shell::editing4(), "Shell", "help.editing.4"},
    {Shell::files3(), "Shell", "help.files.3"},
    {Shell::files4(product), "Shell", "help.files.4 %@", {product}},
    {Shell::files5(), "Shell", "help.files.5"},
    {Shell::shortcuts3(), "Shell", "help.shortcuts.3"},
    {Shell::recovery1(product), "Shell", "help.recovery.1 %@", {product}},
    {Shell::recovery2(), "Shell", "help.recovery.2"},
    {Shell::recovery3(product), "Shell", "help.recovery.3 %@", {product}},
    {Shell::recovery4(), "Shell", "help.recovery.4"},
    {Shell::privacy1(product), "Shell", "help.privacy.1 %@", {product}},
    {Shell::privacy2(), "Shell", "help.privacy.2"},
    {Shell::privacy3(), "Shell", "help.privacy.3"},
    {Shell::privacy4(product), "Shell", "help.privacy.4 %@", {product}},
    {Shell::privacy5(product), "Shell", "help.privacy.5 %@", {product}},
    {Shell::acknowledgementsIntro(product), "Shell", "help.acknowledgements.intro %@", {product}},
    {Shell::acknowledgementEntry(name, version, licence),
     "Shell",
     "help.acknowledgements.entry %@ %@ %@",
     {name, version, licence}},
    {Shell::acknowledgementEntryNoVersion(name, licence),
     "Shell",
     "help.acknowledgements.entry.noVersion %@ %@",
     {name, licence}},
    {Shell::acknowledgementText(name), "Shell", "help.acknowledgements.text %@", {name}},
    {Shell::settingsLoginTitle(), "Shell", "settings.general.login.title"},
    {Shell::settingsLoginToggle(product), "Shell", "settings.general.login.toggle %@", {product}},
    {Shell::settingsLoginExplanation(product), "Shell", "settings.general.login.explanation %@", {product}},
    {Shell::settingsLoginNeedsApproval(product), "Shell", "settings.general.login.needsApproval %@", {product}},
    {Shell::settingsWelcomeTitle(), "Shell", "settings.general.welcome.title"},
    {Shell::settingsWelcomeNote(product), "Shell", "settings.general.welcome.note %@", {product}},
    {Shell::settingsCaptureShortcutTitle(), "Shell", "settings.shortcuts.capture.title"},
    {Shell::settingsSoundTitle(), "Shell", "settings.recording.sound.title"},
    {Shell::settingsMicrophone(), "Shell", "settings.recording.microphone"},
    {Shell::settingsMicrophoneNote(), "Shell", "settings.recording.microphone.note"},
    {Shell::settingsSystemSound(), "Shell", "settings.recording.systemSound"},
    {Shell::settingsSystemSoundNote(), "Shell", "settings.recording.systemSound.note"},
    {Shell::settingsRecordingNote(), "Shell", "settings.recording.note"},
    {Shell::settingsPrivacyTitle(), "Shell", "settings.about.privacy.title"},
    {Shell::settingsAcknowledgementsTitle(), "Shell", "settings.about.acknowledgements.title"},
    {Shell::settingsPane(SettingsPane::general), "Shell", "settings.pane.general"},
    {Shell::settingsWindowTitle(product, SettingsPane::about), "Shell", "settings.window.title %@ %@",
     {product, Shell::settingsPane(SettingsPane::about).resolved()}},
    {Shell::settingsPane(SettingsPane::shortcuts), "Shell", "settings.pane.shortcuts"},
    {Shell::settingsPane(SettingsPane::screenshots), "Shell", "settings.pane.screenshots"},
    {Shell::settingsPane(SettingsPane::recording), "Shell", "settings.pane.recording"},
    {Shell::settingsPane(SettingsPane::library), "Shell", "settings.pane.library"},
    {Shell::settingsPane(SettingsPane::about), "Shell", "settings.pane.about"},
    {Shell::settingsLoginFailed(LoginItemError::failed(0), product),
     "Shell",
     "settings.general.login.failed.code %lld",
     {std::int64_t{0}}},
    {Shell::settingsLoginFailed(LoginItemError::failed(-13), product),
     "Shell",
     "settings.general.login.failed.code %lld",
     {std::int64_t{-13}}},
    {Shell::settingsLoginFailed(LoginItemError::notSigned(), product),
     "Shell",
     "settings.general.login.failed.notSigned %@",
     {product}},
    {Shell::settingsLoginFailed(LoginItemError::needsApproval(), product),
     "Shell",
     "settings.general.login.needsApproval %@",
     {product}},
    {Shell::settingsVersion({version, "42"}), "Shell", "settings.general.version %@ %@", {version, std::string("42")}},
    {Shell::settingsVersion({version, std::nullopt}), "Shell", "settings.general.version.plain %@", {version}},
    {Shell::settingsVersion({std::nullopt, "42"}), "Shell", "settings.general.version.unknown"},
    {Shell::settingsVersion({}), "Shell", "settings.general.version.unknown"},
    {privacy[0], "Shell", "settings.about.privacy.1 %@", {product}},
    {privacy[1], "Shell", "settings.about.privacy.2"},
    {privacy[2], "Shell", "settings.about.privacy.3 %@", {product}},
});

// Both functions take a shortcut as one line of glyphs and replace the leading modifier glyphs
// with key names. They differ only in the separator, a hyphen for speech and a plus sign for key
// caps, so one table covers both.
TEST(ShellTexts, ModifierGlyphsReadAsKeyNames) {
  // The loop below unpacks this by position, and the three fields have the same type. Changing
  // their order here without changing the bindings would still compile, but would compare the
  // wrong strings.
  struct Case {
    std::string glyphs;
    // Expected from Shell::spoken, where a hyphen follows each modifier name.
    std::string spoken;
    // Expected from Shell::keyCaps, with the same names and a plus sign in place of the hyphen.
    std::string keyCaps;
  };
  // The separator belongs to the modifier before it and is not put between parts: ⌘ alone gives
  // "Super-" and "Super+", while a bare 5 gets none. In "⌃⌥⇧⌘S" four glyphs become Ctrl, Alt,
  // Shift and Super, and the S stays. An arrow is a key and not a modifier, so ⇧← changes only its
  // first glyph. In the last row U+0301 combines with ⌘ into one visible character, so nothing is
  // replaced; matching by single code points would wrongly find a ⌘ there.
  const std::vector<Case> cases{
      {"⌃⇧5", "Ctrl-Shift-5", "Ctrl+Shift+5"},
      {"⌃⌥⇧⌘S", "Ctrl-Alt-Shift-Super-S", "Ctrl+Alt+Shift+Super+S"},
      {"⌘", "Super-", "Super+"},
      {"5", "5", "5"},
      {"", "", ""},
      // The key keeps its own glyph, and a modifier glyph with a mark on it is another character.
      {"⇧←", "Shift-←", "Shift+←"},
      {"⌘\u0301x", "⌘\u0301x", "⌘\u0301x"},
  };
  // The third binding is called caps and not keyCaps, but it still takes the third field, since
  // structured bindings go by position.
  for (const auto& [glyphs, spoken, caps] : cases) {
    // The function has to be called with its namespace, because the binding named spoken hides it
    // inside the loop. The glyphs are streamed so that a failure shows which row it came from.
    EXPECT_EQ(Shell::spoken(glyphs), spoken) << glyphs;
    EXPECT_EQ(Shell::keyCaps(glyphs), caps) << glyphs;
  }
}

// Text that comes from the user or from a library must appear in the sentence exactly as given,
// even when it looks like a placeholder or like markup. The locale is set to English so that the
// expected strings do not depend on the language of the machine running the test.
TEST(ShellTexts, OutsideTextsComeOutAsTheyAre) {
  // The sentence has one placeholder of its own, and the query put there contains another %@. The
  // expected result still shows that inner %@, along with {0} and the tag, between the curly
  // quotes.
  EXPECT_EQ(Shell::helpNoTopic(query).inLocale("en").resolved(), "No topic matches “%@ {0} <img src=x>”");
  // "%2$lld" has the form of a positional placeholder for the second argument. Here it is part of
  // the second argument, so it must be printed and not filled in: 2 and "'&%2$lld" give "2.
  // '&%2$lld". A formatter that scanned its own output again, or replaced arguments one after
  // another in the growing string, could break this.
  EXPECT_EQ(Shell::step(2, "'&%2$lld").inLocale("en").resolved(), "2. '&%2$lld");
  EXPECT_EQ(Shell::acknowledgementEntry("a", "", "c").inLocale("en").resolved(), "a  (c)");
}

}  // namespace
}  // namespace quorvel
