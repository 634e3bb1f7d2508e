/*
 * Gives the shell's wordings one function each, from menus and modifier names to the handover,
 * welcome, help and settings texts. Each such function picks a key, adds the arguments and goes
 * through text(), which builds a LocalizedText under "Shell". The text becomes a string in
 * resolved(), called here just for modifier names and for the pane name in the window title; those
 * words keep the locale of the call and must be built again after a change of language. No state
 * is kept between calls.
 */
#include "ProductUI/Models/Settings/ShellTexts.h"

#include <algorithm>
#include <utility>

#include "QuorvelCore/Text/GraphemeText.h"

namespace quorvel::L10n::Shell {

namespace {

// The keys passed in are string literals, so the view stays valid for the whole run. Arguments
// carry no names: their order in the vector is what ties them to the places in the wording.
LocalizedText text(std::string_view key, std::vector<TextArgument> arguments = {}) {
  return LocalizedText::make("Shell", key, std::move(arguments));
}

// Each modifier glyph in the words of the current locale, followed by `joiner`.
std::string modifiersInWords(std::string_view glyphs, std::string_view joiner) {
  std::string result;
  // Walks whole characters as a reader sees them, not bytes, so a glyph of several bytes is
  // compared in one piece.
  for (const auto character : GraphemeText::characters(glyphs)) {
    // Looks for the modifier whose symbol equals this character. The result is held as a pointer,
    // which needs allModifiers to have plain pointers as iterators.
    const auto* modifier = std::ranges::find(ShortcutKeys::allModifiers, character, &ShortcutKeys::symbol);
    if (modifier == ShortcutKeys::allModifiers.end()) {
      // Anything that is no modifier is taken as part of the key and gets no joiner. Control's
      // glyph, shift's glyph and "5" with the joiner "-" give control's word, "-", shift's word,
      // "-" and "5".
      result += character;
    } else {
      result += modifierName(*modifier).resolved();
      result += joiner;
    }
  }
  // Empty glyphs give an empty string, and modifiers without a key after them leave the last
  // joiner at the end.
  return result;
}

// The shortcut's own modifiers in words, each followed by `joiner`, then its key as it is: a key whose
// label begins with a combining mark would join a modifier's glyph in a line of glyphs.
std::string modifiersInWords(const ShortcutKeys& keys, std::string_view joiner) {
  std::string result;
  // The words follow the order in which modifiers() lists them; a shortcut without modifiers
  // yields the bare key.
  for (const auto modifier : keys.modifiers()) {
    result += modifierName(modifier).resolved();
    result += joiner;
  }
  // The key is not searched for modifier symbols, so a label that equals one of them stays as it
  // is.
  return result + keys.key();
}

}  // namespace

// The product's name is an argument here and below, so no key or wording has to change with it.
// The view is copied into a string before it becomes an argument.
LocalizedText aboutTitle(std::string_view product) { return text("shell.menu.about", {std::string(product)}); }
LocalizedText quitTitle(std::string_view product) { return text("shell.menu.quit", {std::string(product)}); }
LocalizedText helpTitle(std::string_view product) { return text("shell.help.title", {std::string(product)}); }
LocalizedText showWelcomeAgain() { return text("shell.menu.welcome"); }
LocalizedText settingsTitle() { return text("shell.menu.settings"); }
LocalizedText recordingMenuTitle() { return text("shell.menu.recording.title"); }
LocalizedText recordingMenuPause() { return text("shell.menu.recording.pause"); }
LocalizedText recordingMenuResume() { return text("shell.menu.recording.resume"); }
LocalizedText recordingMenuStop() { return text("shell.menu.recording.stop"); }

LocalizedText modifierControl() { return text("shell.key.control"); }
LocalizedText modifierOption() { return text("shell.key.option"); }
LocalizedText modifierShift() { return text("shell.key.shift"); }
LocalizedText modifierCommand() { return text("shell.key.command"); }

// The one mapping from a modifier to its word, shared by both forms of modifiersInWords(). They
// stand above it, so they rely on its declaration in the header.
LocalizedText modifierName(ShortcutKeys::Modifier modifier) {
  switch (modifier) {
    case ShortcutKeys::Modifier::control:
      return modifierControl();
    case ShortcutKeys::Modifier::option:
      return modifierOption();
    case ShortcutKeys::Modifier::shift:
      return modifierShift();
    case ShortcutKeys::Modifier::command:
      return modifierCommand();
  }
  // Reached only by a value that has no case above. Without a default case, a compiler that checks
  // switches over enums can point out a modifier added later.
  return modifierControl();
}

// The overload for glyphs has to find the modifiers in the string; the one for ShortcutKeys takes
// them from the object and is exact for any key label. Both join with "-".
std::string spoken(std::string_view glyphs) { return modifiersInWords(glyphs, "-"); }
std::string spoken(const ShortcutKeys& keys) { return modifiersInWords(keys, "-"); }
// The same two ways as spoken(), but joined with "+": control and shift with the key "5" read as
// control's word, "+", shift's word, "+" and "5".
std::string keyCaps(std::string_view glyphs) { return modifiersInWords(glyphs, "+"); }
std::string keyCaps(const ShortcutKeys& keys) { return modifiersInWords(keys, "+"); }

LocalizedText shortcutCapture() { return text("shell.shortcut.capture"); }
LocalizedText shortcutSearch() { return text("shell.shortcut.search"); }
LocalizedText shortcutNotRegistered() { return text("shell.shortcut.none"); }
LocalizedText shortcutsChange() { return text("shell.shortcut.change"); }
// The keys arrive as a finished string and are put in as given; glyphs are not turned into words
// here.
LocalizedText handoverTitle(std::string_view keys) { return text("shell.handover.title", {std::string(keys)}); }
LocalizedText handoverWhy(std::string_view product) { return text("shell.handover.why", {std::string(product)}); }
LocalizedText handoverStep1() { return text("shell.handover.step1"); }
LocalizedText handoverStep2() { return text("shell.handover.step2"); }
LocalizedText handoverStep3() { return text("shell.handover.step3"); }
// Product first, then keys. Both are string views, so a call with the two swapped would still
// compile.
LocalizedText handoverStep4(std::string_view product, std::string_view keys) {
  return text("shell.handover.step4", {std::string(product), std::string(keys)});
}
// A variant of step 4 with its own key that names the keys alone, so it has one argument where the
// other has two.
LocalizedText handoverStep4Here(std::string_view keys) {
  return text("shell.handover.step4.here", {std::string(keys)});
}
LocalizedText handoverDone(std::string_view keys) { return text("shell.handover.done", {std::string(keys)}); }

// The number goes in as an integer, not as digits, while the wording is already a finished string
// in some language.
LocalizedText step(std::int64_t number, std::string_view wording) {
  return text("shell.step", {number, std::string(wording)});
}

LocalizedText filesPictures(std::string_view path) { return text("shell.files.pictures", {std::string(path)}); }
LocalizedText filesMovies(std::string_view path) { return text("shell.files.movies", {std::string(path)}); }

LocalizedText welcomeWindowTitle() { return text("welcome.window.title"); }
LocalizedText welcomeBack() { return text("welcome.back"); }
LocalizedText welcomeContinue() { return text("welcome.continue"); }
LocalizedText welcomeDone() { return text("welcome.done"); }
// Page 2 of 5 is welcomePage(2, 5). Both values are integers, so the compiler would not notice
// them swapped.
LocalizedText welcomePage(std::int64_t number, std::int64_t count) { return text("welcome.page", {number, count}); }
LocalizedText welcomeIntroTitle(std::string_view product) {
  return text("welcome.intro.title", {std::string(product)});
}
LocalizedText welcomeIntroSentence() { return text("welcome.intro.sentence"); }
LocalizedText welcomeShotTitle() { return text("welcome.intro.shot.title"); }
LocalizedText welcomeShotBody() { return text("welcome.intro.shot.body"); }
LocalizedText welcomeRecordTitle() { return text("welcome.intro.record.title"); }
LocalizedText welcomeRecordBody() { return text("welcome.intro.record.body"); }
LocalizedText welcomeFindTitle() { return text("welcome.intro.find.title"); }
LocalizedText welcomeFindBody() { return text("welcome.intro.find.body"); }
LocalizedText welcomePrivate() { return text("welcome.intro.private"); }
LocalizedText welcomeScreenTitle() { return text("welcome.screen.title"); }
LocalizedText welcomeScreenBody(std::string_view product) {
  return text("welcome.screen.body", {std::string(product)});
}
LocalizedText welcomeScreenAllowed(std::string_view product) {
  return text("welcome.screen.allowed", {std::string(product)});
}
LocalizedText welcomeScreenNeverAsks() { return text("welcome.screen.neverAsks"); }
LocalizedText welcomeScreenLater() { return text("welcome.screen.later"); }
LocalizedText welcomeMicrophoneTitle() { return text("welcome.microphone.title"); }
LocalizedText welcomeMicrophoneAllowed(std::string_view product) {
  return text("welcome.microphone.allowed", {std::string(product)});
}
LocalizedText welcomeMicrophoneLater() { return text("welcome.microphone.later"); }
LocalizedText welcomeShortcutsTitle() { return text("welcome.shortcuts.title"); }
LocalizedText welcomeShortcutsNotSet() { return text("welcome.shortcuts.notSet"); }
LocalizedText welcomeLibraryTitle() { return text("welcome.library.title"); }
LocalizedText welcomeLibraryWindow(std::string_view product) {
  return text("welcome.library.window", {std::string(product)});
}
LocalizedText welcomeLibrarySearch(std::string_view keys) {
  return text("welcome.library.search", {std::string(keys)});
}
// With no shortcut to name, this separate wording is used instead of passing empty keys to
// welcomeLibrarySearch().
LocalizedText welcomeLibrarySearchNoShortcut() { return text("welcome.library.search.noShortcut"); }
LocalizedText welcomeLibrarySpeech() { return text("welcome.library.speech"); }
LocalizedText welcomeLibraryAgain() { return text("welcome.library.again"); }

LocalizedText helpSearchPrompt() { return text("help.search.prompt"); }
LocalizedText helpSearchLabel() { return text("help.search.label"); }
LocalizedText helpTopicsLabel() { return text("help.topics.label"); }
// The query is shown back as the person typed it: it is passed on without trimming or shortening.
LocalizedText helpNoTopic(std::string_view query) { return text("help.search.none", {std::string(query)}); }
LocalizedText helpNoTopicHint() { return text("help.search.none.hint"); }

LocalizedText topicShots() { return text("help.topic.shots"); }
LocalizedText topicSeries() { return text("help.topic.series"); }
LocalizedText topicRecording() { return text("help.topic.recording"); }
LocalizedText topicMicrophone() { return text("help.topic.microphone"); }
LocalizedText topicStopped() { return text("help.topic.stopped"); }
LocalizedText topicAlert() { return text("help.topic.alert"); }
LocalizedText topicFinding() { return text("help.topic.finding"); }
LocalizedText topicSpeech() { return text("help.topic.speech"); }
LocalizedText topicEditing() { return text("help.topic.editing"); }
LocalizedText topicFiles() { return text("help.topic.files"); }
LocalizedText topicShortcuts() { return text("help.topic.shortcuts"); }
LocalizedText topicRecovery() { return text("help.topic.recovery"); }
LocalizedText topicPrivacy() { return text("help.topic.privacy"); }
LocalizedText topicAcknowledgements() { return text("help.topic.acknowledgements"); }

LocalizedText shots1() { return text("help.shots.1"); }
LocalizedText shots2() { return text("help.shots.2"); }
LocalizedText shots3() { return text("help.shots.3"); }
LocalizedText shots4() { return text("help.shots.4"); }
// The keys of this topic are named by subject, not by number: series1() reads "help.series.start"
// and series5() reads "help.series.awake". To find a wording, look up its key here.
LocalizedText series1() { return text("help.series.start"); }
LocalizedText series2() { return text("help.series.unchanged"); }
LocalizedText series3() { return text("help.series.light"); }
// The number of hours comes from the caller, so the wording does not repeat a limit that is set
// elsewhere.
LocalizedText series4(std::int64_t hours) { return text("help.series.stops", {hours}); }
LocalizedText series5() { return text("help.series.awake"); }
LocalizedText series6() { return text("help.series.files"); }
LocalizedText series7() { return text("help.series.words"); }
LocalizedText series8() { return text("help.series.people"); }
LocalizedText recording1() { return text("help.recording.1"); }
LocalizedText recording2() { return text("help.recording.2"); }
LocalizedText recording3() { return text("help.recording.3"); }
LocalizedText recording4() { return text("help.recording.4"); }
LocalizedText recording5() { return text("help.recording.5"); }
LocalizedText microphone1() { return text("help.microphone.1"); }
LocalizedText microphone2(std::string_view product) { return text("help.microphone.2", {std::string(product)}); }
LocalizedText microphone3() { return text("help.microphone.3"); }
LocalizedText microphone4() { return text("help.microphone.4"); }
LocalizedText stopped1(std::string_view product) { return text("help.stopped.1", {std::string(product)}); }
LocalizedText stopped2() { return text("help.stopped.2"); }
LocalizedText stopped3() { return text("help.stopped.3"); }
LocalizedText stopped4() { return text("help.stopped.4"); }
// The number in a function's name matches the number in its key, so alert2() reads "help.alert.2";
// it does not count the functions standing here.
LocalizedText alert2(std::string_view product) { return text("help.alert.2", {std::string(product)}); }
LocalizedText alert3(std::string_view product) { return text("help.alert.3", {std::string(product)}); }
LocalizedText finding1(std::string_view product) { return text("help.finding.1", {std::string(product)}); }
LocalizedText finding2() { return text("help.finding.2"); }
LocalizedText finding3() { return text("help.finding.3"); }
LocalizedText finding4() { return text("help.finding.4"); }
LocalizedText speech1(std::string_view product) { return text("help.speech.1", {std::string(product)}); }
LocalizedText speech2() { return text("help.speech.2"); }
LocalizedText speech4() { return text("help.speech.4"); }
LocalizedText editing1() { return text("help.editing.1"); }
LocalizedText editing2() { return text("help.editing.2"); }
LocalizedText editing3() { return text("help.editing.3"); }
LocalizedText editing4() { return text("help.editing.4"); }
LocalizedText files3() { return text("help.files.3"); }
LocalizedText files4(std::string_view product) { return text("help.files.4", {std::string(product)}); }
LocalizedText files5() { return text("help.files.5"); }
LocalizedText shortcuts3() { return text("help.shortcuts.3"); }
LocalizedText recovery1(std::string_view product) { return text("help.recovery.1", {std::string(product)}); }
LocalizedText recovery2() { return text("help.recovery.2"); }
LocalizedText recovery3(std::string_view product) { return text("help.recovery.3", {std::string(product)}); }
LocalizedText recovery4() { return text("help.recovery.4"); }
LocalizedText privacy1(std::string_view product) { return text("help.privacy.1", {std::string(product)}); }
LocalizedText privacy2() { return text("help.privacy.2"); }
LocalizedText privacy3() { return text("help.privacy.3"); }
LocalizedText privacy4(std::string_view product) { return text("help.privacy.4", {std::string(product)}); }
LocalizedText privacy5(std::string_view product) { return text("help.privacy.5", {std::string(product)}); }

LocalizedText acknowledgementsIntro(std::string_view product) {
  return text("help.acknowledgements.intro", {std::string(product)});
}
// Three string views in a fixed order: name, version, licence. A swapped pair would compile and
// show up only in the text.
LocalizedText acknowledgementEntry(std::string_view name, std::string_view version, std::string_view licence) {
  return text("help.acknowledgements.entry", {std::string(name), std::string(version), std::string(licence)});
}
// An entry without a version has its own key, so no gap is left where the version would stand; the
// licence then moves up to second place.
LocalizedText acknowledgementEntryNoVersion(std::string_view name, std::string_view licence) {
  return text("help.acknowledgements.entry.noVersion", {std::string(name), std::string(licence)});
}
LocalizedText acknowledgementText(std::string_view name) {
  return text("help.acknowledgements.text", {std::string(name)});
}

// The keys end in the panes' raw values but are written out in full, which keeps them literals
// that can be searched for. A new pane needs a case here as well as its raw value.
LocalizedText settingsPane(SettingsPane pane) {
  switch (pane) {
    case SettingsPane::general:
      return text("settings.pane.general");
    case SettingsPane::shortcuts:
      return text("settings.pane.shortcuts");
    case SettingsPane::screenshots:
      return text("settings.pane.screenshots");
    case SettingsPane::recording:
      return text("settings.pane.recording");
    case SettingsPane::library:
      return text("settings.pane.library");
    case SettingsPane::about:
      return text("settings.pane.about");
  }
  // Only a value outside the cases above gets here, and it is named like the General pane.
  return text("settings.pane.general");
}
LocalizedText settingsWindowTitle(std::string_view product, SettingsPane pane) {
  // The pane's name is resolved first because it goes in as a plain string argument. If the
  // language changes, the whole title must be made again, or the pane's name stays in the old one.
  return text("settings.window.title", {std::string(product), settingsPane(pane).resolved()});
}

LocalizedText settingsLoginTitle() { return text("settings.general.login.title"); }
LocalizedText settingsLoginToggle(std::string_view product) {
  return text("settings.general.login.toggle", {std::string(product)});
}
LocalizedText settingsLoginExplanation(std::string_view product) {
  return text("settings.general.login.explanation", {std::string(product)});
}
LocalizedText settingsLoginNeedsApproval(std::string_view product) {
  return text("settings.general.login.needsApproval", {std::string(product)});
}
LocalizedText settingsWelcomeTitle() { return text("settings.general.welcome.title"); }
LocalizedText settingsWelcomeNote(std::string_view product) {
  return text("settings.general.welcome.note", {std::string(product)});
}

// Only the failed kind shows its code: an error with code 13 passes 13 to the wording. The
// unsigned kind names the product instead.
LocalizedText settingsLoginFailed(const LoginItemError& error, std::string_view product) {
  switch (error.kind) {
    case LoginItemError::Kind::failed:
      return text("settings.general.login.failed.code", {error.code});
    case LoginItemError::Kind::notSigned:
      return text("settings.general.login.failed.notSigned", {std::string(product)});
    case LoginItemError::Kind::needsApproval:
      // Waiting for approval is no failure, so it leaves the switch and shares the approval text
      // below.
      break;
  }
  // GeneralSettingsModel::loginNote() tests for approval first, by equality with code 0; an
  // approval error with another code arrives here and gets the same text.
  return settingsLoginNeedsApproval(product);
}

// Version "2.1" with build "340" shows both, "2.1" alone takes the plain wording, and no version
// gives the unknown one even if a build is set. Both tests come before the values are read, since
// reading an empty optional is undefined.
LocalizedText settingsVersion(const AppVersion& version) {
  if (!version.version) return text("settings.general.version.unknown");
  if (!version.build) return text("settings.general.version.plain", {*version.version});
  return text("settings.general.version", {*version.version, *version.build});
}

LocalizedText settingsCaptureShortcutTitle() { return text("settings.shortcuts.capture.title"); }

LocalizedText settingsSoundTitle() { return text("settings.recording.sound.title"); }
LocalizedText settingsMicrophone() { return text("settings.recording.microphone"); }
LocalizedText settingsMicrophoneNote() { return text("settings.recording.microphone.note"); }
LocalizedText settingsSystemSound() { return text("settings.recording.systemSound"); }
LocalizedText settingsSystemSoundNote() { return text("settings.recording.systemSound.note"); }
LocalizedText settingsRecordingNote() { return text("settings.recording.note"); }

LocalizedText settingsPrivacyTitle() { return text("settings.about.privacy.title"); }
LocalizedText settingsAcknowledgementsTitle() { return text("settings.about.acknowledgements.title"); }

// The three sentences come in display order, and the array's size is part of the type, so adding
// one changes the declaration too. The first and third name the product.
std::array<LocalizedText, 3> settingsPrivacy(std::string_view product) {
  return {text("settings.about.privacy.1", {std::string(product)}), text("settings.about.privacy.2"),
          text("settings.about.privacy.3", {std::string(product)})};
}

}  // namespace quorvel::L10n::Shell
