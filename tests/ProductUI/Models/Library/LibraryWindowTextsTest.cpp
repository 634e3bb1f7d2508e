/*
 * Checks the words of the library window: which table, key and arguments each text asks for, and
 * what the composed texts say in a given locale. The first part is a table of calls handed to
 * GetterCalls while the program's constants are initialised, outside the tests below. The second
 * part builds items with item(), changes one field at a time and compares the finished label, help
 * line, note or day title. Time zone and locale are passed explicitly, so the results do not
 * depend on the machine's settings.
 */
#include "ProductUI/Models/Library/LibraryWindowTexts.h"

#include <gtest/gtest.h>

#include <limits>

#include "../Texts/GetterCalls.h"
#include "LibraryIndex/Items/LibraryFilter.h"
#include "LibraryIndex/Items/LibraryFolder.h"
#include "LibraryIndex/Items/LibraryItem.h"
#include "ProductUI/Models/Library/LibraryAction.h"
#include "ProductUI/Models/Library/LibraryDayTitle.h"
#include "ProductUI/Models/Library/LibraryItemNote.h"
#include "ProductUI/Models/Library/LibraryWindowCount.h"
#include "ProductUI/Models/Library/LibraryWindowNotice.h"
#include "ProductUI/Models/Texts/TextTables.h"

namespace quorvel {
namespace {

namespace L = L10n::Library;
using I = std::int64_t;
using S = std::string;
using namespace std::chrono;

// Makes an item with a fixed date, 15:07 UTC on December 14, 2026, which reads as 10:07 in the
// morning in New York. Everything else keeps its default, so a test sets just the fields it is
// about. The default file name stays the same for every kind; tests that show the name pass their
// own.
LibraryItem item(LibraryItemKind kind, std::string file = "Screenshot 2026-12-14.png") {
  LibraryItem made;
  made.kind = kind;
  made.fileURL = "/home/person/Pictures/Quorvel/" + file;
  made.createdAt = sys_days(year(2026) / 12 / 14) + hours(15) + minutes(7);
  return made;
}

// Makes a text straight from its key in the Library table, for rows whose key is not reached here
// through a getter of its own, such as the part that joins kind and date.
LocalizedText inner(std::string_view key, std::vector<TextArgument> arguments = {}) {
  return LocalizedText::make("Library", key, std::move(arguments));
}

const bool libraryWindowCallsAdded = GetterCalls::add({
    {L::showLibrary(), "Library", "library.command.show"},
    {L::find(), "Library", "library.search.command.find"},
    {L::gridLabel(), "Library", "library.grid.label"},
    {L::loading(), "Library", "library.loading"},
    {L::filterLabel(), "Library", "library.filter.label"},
    {L::filter(LibraryFilter::all), "Library", "library.filter.all"},
    {L::filter(LibraryFilter::screenshots), "Library", "library.filter.screenshots"},
    {L::filter(LibraryFilter::recordings), "Library", "library.filter.recordings"},
    {L::filter(LibraryFilter::gifs), "Library", "library.filter.gifs"},
    {L::searchField(), "Library", "library.search.field"},
    {L::searchFieldLabel(), "Library", "library.search.field.label"},
    {L::actionsMenu(), "Library", "library.actions.menu"},
    {L::emptyTitle(), "Library", "library.empty.title"},
    {L::emptyMessage(S("Ctrl+Shift+5")), "Library", "library.empty.shortcut %@", {S("Ctrl+Shift+5")}},
    {L::emptyMessage(S("")), "Library", "library.empty.menu %@ %@", {S("Show Capture Bar"), S("Capture")}},
    {L::emptyMessage(std::nullopt), "Library", "library.empty.menu %@ %@", {S("Show Capture Bar"), S("Capture")}},
    {L::emptyFilterTitle(LibraryFilter::all), "Library", "library.empty.title"},
    {L::emptyFilterTitle(LibraryFilter::screenshots), "Library", "library.empty.filter.screenshots"},
    {L::emptyFilterTitle(LibraryFilter::recordings), "Library", "library.empty.filter.recordings"},
    {L::emptyFilterTitle(LibraryFilter::gifs), "Library", "library.empty.filter.gifs"},
    {L::emptyFilterMessage(), "Library", "library.empty.filter.message"},
    {L::showAll(), "Library", "library.empty.filter.showAll"},
    {L::unavailableTitle(), "Library", "library.unavailable.title"},
    {L::unavailableMessage(), "Library", "library.unavailable.message"},
    {L::tryAgain(), "Library", "library.unavailable.retry"},
    {inner("library.day.today"), "Library", "library.day.today"},
    {inner("library.day.yesterday"), "Library", "library.day.yesterday"},
    {L::kind(LibraryItemKind::screenshot), "Library", "library.kind.screenshot"},
    {L::kind(LibraryItemKind::recording), "Library", "library.kind.recording"},
    {L::kind(LibraryItemKind::gif), "Library", "library.kind.gif"},
    {L::kind(LibraryItemKind::series), "Library", "library.kind.series"},
    {inner("library.item.kindAndDate", {S(), S()}), "Library", "library.item.kindAndDate %@ %@", {S(), S()}},
    {L::seriesCount(0), "Library", "library.series.count %lld", {I{0}}},
    {inner("library.item.long", {S()}), "Library", "library.item.long %@", {S()}},
    {inner("library.item.words", {S()}), "Library", "library.item.words %@", {S()}},
    {L::noteWords(LibraryItemNote::reading), "Library", "library.note.reading"},
    {L::noteWords(LibraryItemNote::failed), "Library", "library.note.failed"},
    {L::noteWords(LibraryItemNote::languageNotSupported), "Library", "library.note.noTranscript"},
    {L::noteWords(LibraryItemNote::speechAssetMissing), "Library", "library.note.noTranscript"},
    {L::noteSentence(LibraryItemNote::reading, LibraryItemKind::recording), "Library",
     "library.note.sentence.reading.recording"},
    {L::noteSentence(LibraryItemNote::reading, LibraryItemKind::series), "Library",
     "library.note.sentence.reading.screenshot"},
    {L::noteSentence(LibraryItemNote::failed, LibraryItemKind::recording), "Library",
     "library.note.sentence.failed.recording"},
    {L::noteSentence(LibraryItemNote::failed, LibraryItemKind::gif), "Library",
     "library.note.sentence.failed.screenshot"},
    {L::noteSentence(LibraryItemNote::languageNotSupported, LibraryItemKind::recording), "Localizable",
     "transcription.unavailable.language"},
    {L::noteSentence(LibraryItemNote::speechAssetMissing, LibraryItemKind::screenshot), "Library",
     "library.transcript.unavailable.speechFiles"},
    {L::speechFilesMissing(), "Library", "library.transcript.unavailable.speechFiles"},
    {L::action(LibraryAction::open), "Library", "library.action.open"},
    {L::action(LibraryAction::quickLook), "Library", "library.action.quickLook"},
    {L::action(LibraryAction::annotate), "Library", "library.action.annotate"},
    {L::action(LibraryAction::exportItem), "Library", "library.action.export"},
    {L::action(LibraryAction::copy), "Library", "library.action.copy"},
    {L::action(LibraryAction::showInFinder), "Library", "library.action.showInFinder"},
    {L::action(LibraryAction::moveToTrash), "Library", "library.action.trash"},
    {L::copyKeys(), "Library", "library.key.commandC"},
    {L::trashKeys(), "Library", "library.key.commandDelete"},
    {L::annotateKeys(), "Library", "library.key.shiftCommandA"},
    {L::exportKeys(), "Library", "library.key.shiftCommandE"},
    {L::showInFinderKeys(), "Library", "library.key.shiftCommandR"},
    {L::actionHelp(LibraryAction::open), "Capture", "capture.help.withKey %@ %@", {S("Open"), S("Enter")}},
    {L::actionHelp(LibraryAction::quickLook), "Capture", "capture.help.withKey %@ %@", {S("Preview"), S("Space")}},
    {L::actionHelp(LibraryAction::annotate),
     "Capture",
     "capture.help.withKey %@ %@",
     {S("Annotate"), S("Ctrl+Shift+A")}},
    {L::actionHelp(LibraryAction::exportItem),
     "Capture",
     "capture.help.withKey %@ %@",
     {S("Export…"), S("Ctrl+Shift+E")}},
    {L::actionHelp(LibraryAction::copy), "Capture", "capture.help.withKey %@ %@", {S("Copy"), S("Ctrl+C")}},
    {L::actionHelp(LibraryAction::showInFinder),
     "Capture",
     "capture.help.withKey %@ %@",
     {S("Show in Files"), S("Ctrl+Shift+R")}},
    {L::actionHelp(LibraryAction::moveToTrash),
     "Capture",
     "capture.help.withKey %@ %@",
     {S("Move to Trash"), S("Ctrl+Backspace")}},
    {L::trashTitle({item(LibraryItemKind::gif, "a.gif")}), "Library", "library.trash.title.one %@", {S("a.gif")}},
    {L::trashTitle({}), "Library", "library.trash.title.many %lld", {I{0}}},
    {L::trashTitle({item(LibraryItemKind::gif), item(LibraryItemKind::gif)}),
     "Library",
     "library.trash.title.many %lld",
     {I{2}}},
    {L::trashMessage(1), "Library", "library.trash.message.one"},
    {L::trashMessage(0), "Library", "library.trash.message.many"},
    {L::trashCancel(), "Library", "library.trash.cancel"},
    {L::count(LibraryWindowCount::items(1)), "Library", "library.count.one"},
    {L::count(LibraryWindowCount::items(-2)), "Library", "library.count.many %lld", {I{-2}}},
    {L::count(LibraryWindowCount::selected(2, 9)), "Library", "library.status.selected %lld %lld", {I{2}, I{9}}},
    {L::count(LibraryWindowCount::found(1, true)), "Library", "library.search.count.limited %lld", {I{1}}},
    {L::count(LibraryWindowCount::found(1, false)), "Library", "library.search.count.one"},
    {L::searchCount(0, false), "Library", "library.search.count.many %lld", {I{0}}},
    {L::notice(LibraryWindowNotice::copied(1)), "Library", "library.notice.copied.one"},
    {L::notice(LibraryWindowNotice::copied(3)), "Library", "library.notice.copied.many %lld", {I{3}}},
    {L::notice(LibraryWindowNotice::trashFailed(1, 1, LibraryTrashError::failed(5))),
     "Library",
     "library.notice.trash.failed %lld",
     {I{5}}},
    {L::notice(LibraryWindowNotice::trashFailed(1, 1, LibraryTrashError::missing())), "Library",
     "library.notice.trash.notPermitted"},
    {L::notice(LibraryWindowNotice::trashFailed(1, 1, LibraryTrashError::notPermitted())), "Library",
     "library.notice.trash.notPermitted"},
    {L::notice(LibraryWindowNotice::trashFailed(1, 2, LibraryTrashError::missing())),
     "Library",
     "library.notice.trash.several %lld %lld",
     {I{1}, I{2}}},
    {L::notice(LibraryWindowNotice::copyFailed()), "Library", "library.notice.copyFailed"},
    {L::notice(LibraryWindowNotice::revealFailed()), "Library", "library.notice.revealFailed"},
    {L::settingsIndexingTitle(), "Library", "library.settings.indexing.title"},
    {L::settingsIndexing(UnderstandingJobKind::shotText), "Library", "library.settings.shotText"},
    {L::settingsIndexing(UnderstandingJobKind::seriesText), "Library", "library.settings.shotText"},
    {L::settingsIndexing(UnderstandingJobKind::transcript), "Library", "library.settings.transcript"},
    {L::settingsIndexing(UnderstandingJobKind::screenText), "Library", "library.settings.screenText"},
    {L::settingsIndexingNote(), "Library", "library.settings.indexing.note"},
    {L::settingsFoldersTitle(), "Library", "library.settings.folders.title"},
    {L::settingsFolder(LibraryFolder::pictures), "Library", "library.settings.folder.pictures"},
    {L::settingsFolder(LibraryFolder::movies), "Library", "library.settings.folder.movies"},
    {L::settingsShowFolder(LibraryFolder::pictures),
     "Library",
     "library.settings.folder.show %@",
     {S("the pictures folder")}},
    {L::settingsShowFolder(LibraryFolder::movies),
     "Library",
     "library.settings.folder.show %@",
     {S("the videos folder")}},
    {inner("library.settings.folder.pictures.inSentence"), "Library", "library.settings.folder.pictures.inSentence"},
    {inner("library.settings.folder.movies.inSentence"), "Library", "library.settings.folder.movies.inSentence"},
    {L::settingsRevealFailed(), "Library", "library.settings.folders.revealFailed"},
    {L::settingsSearchTitle(), "Library", "library.settings.search.title"},
    {L::settingsSearchShortcut(), "Library", "library.settings.search.shortcut"},
    {L::settingsSearchHint(), "Library", "library.settings.search.hint"},
});

// In December this zone is five hours behind UTC, so a result that was left in UTC would differ
// visibly from the expected texts.
const Calendar newYork{"America/New_York"};

// Fixes zone and locale for the label tests and holds the beginning that the screenshot labels
// share, so that each expectation spells out only what a field adds.
class LibraryItemTexts : public ::testing::Test {
 protected:
  static std::string label(const LibraryItem& item) { return L::itemLabel(item, newYork, "en_US"); }
  // The character before AM is a narrow no-break space, as the locale's time format gives it; an
  // ordinary space looks the same but would not compare equal.
  const std::string title = "Screenshot, December 14, 2026 at 10:07\u202FAM";
};

TEST_F(LibraryItemTexts, LabelJoinsTheItemsParts) {
  auto shot = item(LibraryItemKind::screenshot);
  EXPECT_EQ(label(shot), title);
  // A name of one space is not empty, so it is kept as it stands and shows up as ",  ," in the
  // label. Only the empty string below leaves its part out together with its comma.
  shot.appName = " ";
  shot.firstWords = "Total 42";
  // A pending reading adds the closing sentence. The parts come in a fixed order: kind and date,
  // app name, first words, note.
  shot.indexing.shotText = IndexingState::pending;
  EXPECT_EQ(label(shot), title + ",  , text: Total 42, The text is still being read.");
  shot.appName = "";
  shot.firstWords = "";
  EXPECT_EQ(label(shot), title + ", The text is still being read.");
  // Without series facts the number of screenshots is unknown, so the label leaves it out instead
  // of saying zero.
  auto series = item(LibraryItemKind::series);
  EXPECT_EQ(label(series), "Screenshot series, December 14, 2026 at 10:07\u202FAM");
  // One screenshot takes the singular form, which a text that always used the plural would get
  // wrong.
  series.series = SeriesFacts{.screenshots = 1};
  EXPECT_EQ(label(series), "Screenshot series, December 14, 2026 at 10:07\u202FAM, 1 screenshot");
}

TEST_F(LibraryItemTexts, RecordingLengthIsWholeSecondsFromOneSecondOn) {
  const std::string recording = "Recording, December 14, 2026 at 10:07\u202FAM";
  // The limit of one second is applied before rounding: 0.6 and 0.999 would round to 1 but still
  // give no length. From there on the value is rounded, so 59.5 becomes 60 seconds and reads as 1
  // minute, and 3725.4 becomes 3725 = 3600 + 2 × 60 + 5. Values that are absent, negative,
  // infinite or not a number add nothing.
  const std::vector<std::pair<std::optional<double>, std::string>> cases{
      {std::nullopt, recording},
      {0.6, recording},
      {0.999, recording},
      {std::numeric_limits<double>::quiet_NaN(), recording},
      {std::numeric_limits<double>::infinity(), recording},
      {-5, recording},
      {1, recording + ", 1 second long"},
      {59.5, recording + ", 1 minute long"},
      {3725.4, recording + ", 1 hour, 2 minutes, 5 seconds long"},
  };
  for (const auto& [duration, expected] : cases) {
    auto movie = item(LibraryItemKind::recording);
    movie.durationSeconds = duration;
    // An absent duration is printed as -1 if the comparison fails.
    EXPECT_EQ(label(movie), expected) << duration.value_or(-1);
  }
  auto gif = item(LibraryItemKind::gif);
  // The length belongs to recordings alone, so a GIF's label ignores it.
  gif.durationSeconds = 30;
  EXPECT_EQ(label(gif), "GIF, December 14, 2026 at 10:07\u202FAM");
  auto huge = item(LibraryItemKind::recording);
  // This value is far beyond a 64-bit integer, and converting it unchecked would be undefined. The
  // expected ending is that of the largest such number of seconds, 9223372036854775807, which
  // leaves 1807 seconds after the whole hours: 30 minutes and 7 seconds.
  huge.durationSeconds = 1e300;
  // Only the ending is compared, so the way the very long number of hours is written stays open.
  // The label is printed on failure.
  EXPECT_TRUE(label(huge).ends_with(" hours, 30 minutes, 7 seconds long")) << label(huge);
}

TEST_F(LibraryItemTexts, HelpIsTheFileNameAndTheNoteOnItsOwnLine) {
  auto movie = item(LibraryItemKind::recording, "Recording.mov");
  // With no note there is just the file name, without a line break after it.
  EXPECT_EQ(L::itemHelp(movie, "en"), "Recording.mov");
  // One reading has failed while the other is still pending, and the failure is what the help
  // reports: it will not go away by waiting.
  movie.indexing.transcript = IndexingState::failed;
  movie.indexing.screenText = IndexingState::pending;
  EXPECT_EQ(L::itemHelp(movie, "en"), "Recording.mov\nThe recording's speech or text could not be read.");
}

// A recording has two readings, speech and screen text, but shows one note, so they are ranked: a
// failure comes first, then a reading still under way, then the reason why there is no transcript.
TEST(LibraryItemNotes, FollowTheReadingsOfTheItemsKind) {
  auto movie = item(LibraryItemKind::recording);
  // An item whose readings were never set has nothing to report.
  EXPECT_EQ(note(movie), std::nullopt);
  movie.indexing.transcript = IndexingState::languageNotSupported;
  // The unsupported language is already known, but the pending screen text outranks it. Once that
  // is done, the language note appears.
  movie.indexing.screenText = IndexingState::pending;
  EXPECT_EQ(note(movie), LibraryItemNote::reading);
  movie.indexing.screenText = IndexingState::done;
  EXPECT_EQ(note(movie), LibraryItemNote::languageNotSupported);
  movie.indexing.transcript = IndexingState::assetNotInstalled;
  EXPECT_EQ(note(movie), LibraryItemNote::speechAssetMissing);
  // The speech files are still missing here, yet the failed screen text takes over the note.
  movie.indexing.screenText = IndexingState::failed;
  EXPECT_EQ(note(movie), LibraryItemNote::failed);
  auto gif = item(LibraryItemKind::gif);
  // GIFs have no reading that the note looks at, so even a failed state stored in this field gives
  // none.
  gif.indexing.shotText = IndexingState::failed;
  EXPECT_EQ(note(gif), std::nullopt);
}

TEST(LibraryDayTitles, WordDaysInTheGivenLocale) {
  // The German table gets just one key, so that the next lines show both a translated word and the
  // fallback. It is asserted, as the expectations after it mean nothing without the table.
  ASSERT_TRUE(TextTables::add("Library", "de", R"({"library.day.today": "Heute"})"));
  EXPECT_EQ(L::dayTitle(LibraryDayTitle::today(), newYork, "de_DE"), "Heute");
  // The German table has no entry for this key, so the English word is used and not the bare key.
  EXPECT_EQ(L::dayTitle(LibraryDayTitle::yesterday(), newYork, "de_DE"), "Yesterday");
  EXPECT_EQ(L::dayTitle(LibraryDayTitle::today(), newYork, "en_US"), "Today");
  // Five o'clock UTC is midnight in New York, the first moment of December 14 there. An offset
  // wrong by one hour in the earlier direction would already give Sunday, December 13.
  const auto day = sys_days(year(2026) / 12 / 14) + hours(5);
  EXPECT_EQ(L::dayTitle(LibraryDayTitle::date(day), newYork, "en_US"), "Monday, December 14, 2026");
  EXPECT_EQ(L::time(day, newYork, "en_US"), "12:00\u202FAM");
  // The notice is turned into finished words here, whereas the table of calls above checks only
  // its key and number.
  EXPECT_EQ(L::noticeText(LibraryWindowNotice::copied(2), "en"), "2 items copied");
}

}  // namespace
}  // namespace quorvel
