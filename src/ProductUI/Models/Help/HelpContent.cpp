/*
 * Turns a help topic and the current facts into the blocks that a view shows and the search
 * indexes. blocks() picks the page: fixed pages mostly go through paragraphs(), while the series,
 * files, shortcuts and acknowledgements pages have builders of their own because their length or
 * blocks depend on the facts. The hand-over wording is put together once, in handover() and
 * handoverSteps(), and the shortcuts page uses it like any other caller. No page is kept between
 * calls, so changed facts show only after blocks() is called again.
 */
#include "ProductUI/Models/Help/HelpContent.h"

#include <string>
#include <utility>

#include "ProductUI/Models/Detail/LibraryDetailTexts.h"
#include "ProductUI/Models/Recording/RecordingTexts.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Models/Texts/TranscriptionTexts.h"

namespace quorvel::HelpContent {
namespace {

// The tool's keys as this desktop writes them.
std::string toolKeyCaps() { return L10n::Shell::keyCaps(ShortcutKeys::systemScreenshotTool); }

// Takes the list by value so that each text can be moved into its block. The order stays, and an
// empty list gives an empty page.
std::vector<HelpBlock> paragraphs(std::vector<LocalizedText> texts) {
  std::vector<HelpBlock> page;
  page.reserve(texts.size());
  for (LocalizedText& text : texts) page.push_back(HelpBlock::paragraph(std::move(text)));
  return page;
}

std::vector<HelpBlock> seriesPage(const HelpFacts& facts) {
  namespace Shell = L10n::Shell;
  std::vector<LocalizedText> texts{Shell::series1(), Shell::series2(), Shell::series3()};
  // Without a number of hours the page runs from the third text straight to the fifth, seven
  // paragraphs instead of eight.
  if (facts.seriesHours) texts.push_back(Shell::series4(*facts.seriesHours));
  // The elements of a braced list are const, so the loop takes a copy of each and moves that copy
  // on.
  for (LocalizedText text : {Shell::series5(), Shell::series6(), Shell::series7(), Shell::series8()}) {
    texts.push_back(std::move(text));
  }
  return paragraphs(std::move(texts));
}

std::vector<HelpBlock> filesPage(const HelpFacts& facts) {
  namespace Shell = L10n::Shell;
  std::vector<LocalizedText> texts;
  // Both folder sentences come or go together: the page has five paragraphs once the folders are
  // read and three before.
  if (facts.folders) {
    texts.push_back(Shell::filesPictures(facts.folders->pictures));
    texts.push_back(Shell::filesMovies(facts.folders->recordings));
  }
  for (LocalizedText text : {Shell::files3(), Shell::files4(facts.productName), Shell::files5()}) {
    texts.push_back(std::move(text));
  }
  return paragraphs(std::move(texts));
}

std::vector<HelpBlock> shortcutsPage(const HelpFacts& facts) {
  namespace Shell = L10n::Shell;
  // Both shortcut blocks are put in even when no keys are registered; the block then carries the
  // name with empty keys.
  std::vector<HelpBlock> page{
      HelpBlock::shortcut(Shell::shortcutCapture(), facts.shortcuts.capture),
      HelpBlock::shortcut(Shell::shortcutSearch(), facts.shortcuts.search),
      HelpBlock::paragraph(Shell::shortcutsChange()),
      HelpBlock::paragraph(Shell::shortcuts3()),
      HelpBlock::heading(Shell::handoverTitle(toolKeyCaps())),
  };
  // Passing false selects the last step that names the product, since a reader of the help is not
  // yet in the Shortcuts pane.
  Handover told = handover(facts.productName, facts.shortcuts.capture, false);
  page.push_back(HelpBlock::paragraph(std::move(told.sentence)));
  // A finished hand-over has no steps, and without this test the page would end in an empty list
  // of steps.
  if (!told.steps.empty()) page.push_back(HelpBlock::numberedSteps(std::move(told.steps)));
  return page;
}

std::vector<HelpBlock> acknowledgementsPage(const HelpFacts& facts) {
  std::vector<HelpBlock> page{HelpBlock::paragraph(L10n::Shell::acknowledgementsIntro(facts.productName))};
  // Each record is copied, as the facts belong to the caller. Before the packages are loaded the
  // page holds the introduction alone.
  for (const Acknowledgement& acknowledgement : facts.acknowledgements) {
    page.push_back(HelpBlock::licence(acknowledgement));
  }
  return page;
}

}  // namespace

LocalizedText title(HelpTopic topic) {
  namespace Shell = L10n::Shell;
  switch (topic) {
    case HelpTopic::shots:
      return Shell::topicShots();
    case HelpTopic::series:
      return Shell::topicSeries();
    case HelpTopic::recording:
      return Shell::topicRecording();
    case HelpTopic::microphone:
      return Shell::topicMicrophone();
    case HelpTopic::stopped:
      return Shell::topicStopped();
    case HelpTopic::alert:
      return Shell::topicAlert();
    case HelpTopic::finding:
      return Shell::topicFinding();
    case HelpTopic::speech:
      return Shell::topicSpeech();
    case HelpTopic::editing:
      return Shell::topicEditing();
    case HelpTopic::files:
      return Shell::topicFiles();
    case HelpTopic::shortcuts:
      return Shell::topicShortcuts();
    case HelpTopic::recovery:
      return Shell::topicRecovery();
    case HelpTopic::privacy:
      return Shell::topicPrivacy();
    case HelpTopic::acknowledgements:
      return Shell::topicAcknowledgements();
  }
  // Reached only when no case matches. A title has to be returned, so the one for shots stands in,
  // while blocks() answers the same situation with an empty page.
  return Shell::topicShots();
}

// The order of the texts in a case is their order on the page and in the search text. A new topic
// needs a case both here and in title().
std::vector<HelpBlock> blocks(HelpTopic topic, const HelpFacts& facts) {
  namespace Shell = L10n::Shell;
  const std::string& product = facts.productName;
  switch (topic) {
    case HelpTopic::shots:
      return paragraphs({Shell::shots1(), Shell::shots2(), Shell::shots3(), Shell::shots4()});
    case HelpTopic::series:
      return seriesPage(facts);
    case HelpTopic::recording:
      return paragraphs({Shell::recording1(), Shell::recording2(), Shell::recording3(), Shell::recording4(),
                         Shell::recording5(), L10n::Recording::consentReminder()});
    case HelpTopic::microphone:
      return paragraphs({Shell::microphone1(), Shell::microphone2(product), Shell::microphone3(), Shell::microphone4()});
    case HelpTopic::stopped:
      return paragraphs({Shell::stopped1(product), Shell::stopped2(), Shell::stopped3(), Shell::stopped4()});
    case HelpTopic::alert:
      return paragraphs(
          {L10n::Capture::monthlyAlertNotice(product), Shell::alert2(product), Shell::alert3(product)});
    case HelpTopic::finding:
      // Written out block by block because paragraphs() can't make labels, and the two labels
      // stand between the third and fourth paragraphs.
      return {HelpBlock::paragraph(Shell::finding1(product)), HelpBlock::paragraph(Shell::finding2()),
              HelpBlock::paragraph(Shell::finding3()), HelpBlock::label(L10n::Transcription::machineLabel()),
              HelpBlock::label(L10n::Library::machineTextLabel()), HelpBlock::paragraph(Shell::finding4())};
    case HelpTopic::speech:
      return paragraphs({Shell::speech1(product), Shell::speech2(), L10n::Library::speechPrivate(), Shell::speech4()});
    case HelpTopic::editing:
      return paragraphs({Shell::editing1(), Shell::editing2(), Shell::editing3(), Shell::editing4()});
    case HelpTopic::files:
      return filesPage(facts);
    case HelpTopic::shortcuts:
      return shortcutsPage(facts);
    case HelpTopic::recovery:
      return paragraphs({Shell::recovery1(product), Shell::recovery2(), Shell::recovery3(product), Shell::recovery4()});
    case HelpTopic::privacy:
      return paragraphs({Shell::privacy1(product), Shell::privacy2(), Shell::privacy3(), Shell::privacy4(product),
                         Shell::privacy5(product)});
    case HelpTopic::acknowledgements:
      return acknowledgementsPage(facts);
  }
  return {};
}

// The search indexes this same line for a licence block, so a package can be found by its name,
// version or licence. The early return also guards the dereference of the version below.
LocalizedText line(const Acknowledgement& acknowledgement) {
  if (!acknowledgement.version) {
    return L10n::Shell::acknowledgementEntryNoVersion(acknowledgement.name, acknowledgement.licence);
  }
  return L10n::Shell::acknowledgementEntry(acknowledgement.name, *acknowledgement.version, acknowledgement.licence);
}

// An empty optional never equals a value, so having no capture shortcut counts as not handed over.
bool handoverIsDone(const std::optional<ShortcutKeys>& capture) {
  return capture == ShortcutKeys::systemScreenshotTool;
}

// One test chooses both parts, so the steps are there exactly while the hand-over is still to be
// done.
Handover handover(std::string_view productName, const std::optional<ShortcutKeys>& capture, bool inSettings) {
  if (handoverIsDone(capture)) return {L10n::Shell::handoverDone(toolKeyCaps()), {}};
  return {L10n::Shell::handoverWhy(productName), handoverSteps(productName, inSettings)};
}

// Gives four steps whether or not the hand-over is done; only handover() checks that. The first
// three are the same everywhere, and inSettings changes just the last.
std::vector<LocalizedText> handoverSteps(std::string_view productName, bool inSettings) {
  const std::string keys = toolKeyCaps();
  return {L10n::Shell::handoverStep1(), L10n::Shell::handoverStep2(), L10n::Shell::handoverStep3(),
          inSettings ? L10n::Shell::handoverStep4Here(keys) : L10n::Shell::handoverStep4(productName, keys)};
}

}  // namespace quorvel::HelpContent
