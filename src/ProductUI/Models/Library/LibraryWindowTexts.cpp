/*
 * Turns the library window's states, items and actions into the words shown for them. Functions
 * that return `LocalizedText` pick a key and its arguments, while those that return `std::string`
 * take a locale and build finished text, mostly through `resolvedIn`. Longer texts are assembled
 * from shorter ones: an item's label starts with its title and ends with its note, and an action's
 * help reuses the action's name. Nothing here keeps state, so calls can come in any order.
 */
#include "ProductUI/Models/Library/LibraryWindowTexts.h"

#include <cmath>

#include "CaptureBar/Keys/KeyName.h"
#include "LibraryIndex/Items/LibraryFilter.h"
#include "LibraryIndex/Items/LibraryFolder.h"
#include "LibraryIndex/Items/LibraryItem.h"
#include "ProductUI/Models/Library/LibraryAction.h"
#include "ProductUI/Models/Library/LibraryDayTitle.h"
#include "ProductUI/Models/Library/LibraryItemNote.h"
#include "ProductUI/Models/Library/LibraryWindowCount.h"
#include "ProductUI/Models/Library/LibraryWindowNotice.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Models/Texts/DateTexts.h"
#include "ProductUI/Models/Texts/QuantityTexts.h"
#include "ProductUI/Models/Texts/TranscriptionTexts.h"
#include "ProductUI/Models/Texts/WholeNumber.h"
#include "ProductUI/Models/Texts/LibraryTableText.h"

namespace quorvel::L10n::Library {

namespace {

// Fixes the language before resolving. The result is a plain string, so it has to be built again
// if the locale changes.
std::string resolvedIn(const LocalizedText& text, const std::string& locale) {
  return text.inLocale(locale).resolved();
}

std::string fileName(const LibraryItem& item) { return item.fileURL.filename().string(); }

// Whole seconds of a recording's length for its label; none below one second and for a length that
// is not finite.
std::optional<std::int64_t> labelSeconds(const LibraryItem& item) {
  // A length stored on any other kind, such as a GIF, is ignored.
  if (item.kind != LibraryItemKind::recording || !item.durationSeconds) return std::nullopt;
  const double seconds = *item.durationSeconds;
  // The limit is tested before rounding, so 0.9 gives no length instead of becoming 1, while 12.5
  // becomes 13. The finite check has to come first because infinity would pass the comparison.
  if (!std::isfinite(seconds) || !(seconds >= 1)) return std::nullopt;
  return WholeNumber::of(seconds, WholeNumber::Rounding::halfAwayFromZero);
}

}  // namespace

LocalizedText showLibrary() { return text("library.command.show"); }
LocalizedText find() { return text("library.search.command.find"); }
LocalizedText gridLabel() { return text("library.grid.label"); }
LocalizedText loading() { return text("library.loading"); }
LocalizedText filterLabel() { return text("library.filter.label"); }
// The switch has no `default`, which lets compilers warn about an enumerator it does not list.
LocalizedText filter(LibraryFilter filter) {
  switch (filter) {
    case LibraryFilter::all:
      return text("library.filter.all");
    case LibraryFilter::screenshots:
      return text("library.filter.screenshots");
    case LibraryFilter::recordings:
      return text("library.filter.recordings");
    case LibraryFilter::gifs:
      return text("library.filter.gifs");
  }
  // An enum can hold a value outside its enumerators, and running off the end of a function that
  // returns a value is undefined behaviour. The other switches here are followed by a return for
  // the same reason.
  return text("library.filter.all");
}
LocalizedText searchField() { return text("library.search.field"); }
LocalizedText searchFieldLabel() { return text("library.search.field.label"); }
LocalizedText actionsMenu() { return text("library.actions.menu"); }

LocalizedText emptyTitle() { return text("library.empty.title"); }
// An empty shortcut counts as none, so the message never shows a blank where the keys belong. The
// fallback names the command and the menu instead; both names are resolved at the time of the
// call, not when the message itself is resolved.
LocalizedText emptyMessage(const std::optional<std::string>& shortcut) {
  if (shortcut && !shortcut->empty()) return text("library.empty.shortcut", {*shortcut});
  return text("library.empty.menu", {Capture::showBar().resolved(), Capture::menuTitle().resolved()});
}
// With no filter in force the library itself is empty, so `all` shares the general title.
LocalizedText emptyFilterTitle(LibraryFilter filter) {
  switch (filter) {
    case LibraryFilter::all:
      return emptyTitle();
    case LibraryFilter::screenshots:
      return text("library.empty.filter.screenshots");
    case LibraryFilter::recordings:
      return text("library.empty.filter.recordings");
    case LibraryFilter::gifs:
      return text("library.empty.filter.gifs");
  }
  return emptyTitle();
}
LocalizedText emptyFilterMessage() { return text("library.empty.filter.message"); }
LocalizedText showAll() { return text("library.empty.filter.showAll"); }
LocalizedText unavailableTitle() { return text("library.unavailable.title"); }
LocalizedText unavailableMessage() { return text("library.unavailable.message"); }
LocalizedText tryAgain() { return text("library.unavailable.retry"); }

// Only the `date` kind reads `title.day` and the calendar; it leaves the switch and is formatted
// below. The two relative days are fixed words.
std::string dayTitle(const LibraryDayTitle& title, const Calendar& calendar, const std::string& locale) {
  switch (title.kind) {
    case LibraryDayTitle::Kind::today:
      return resolvedIn(text("library.day.today"), locale);
    case LibraryDayTitle::Kind::yesterday:
      return resolvedIn(text("library.day.yesterday"), locale);
    case LibraryDayTitle::Kind::date:
      break;
  }
  return DateTexts::text(title.day, DateTexts::DateStyle::complete, DateTexts::TimeStyle::none, calendar, locale);
}

std::string time(std::chrono::system_clock::time_point date, const Calendar& calendar, const std::string& locale) {
  return DateTexts::text(date, DateTexts::DateStyle::none, DateTexts::TimeStyle::shortened, calendar, locale);
}

LocalizedText kind(LibraryItemKind kind) {
  switch (kind) {
    case LibraryItemKind::screenshot:
      return text("library.kind.screenshot");
    case LibraryItemKind::recording:
      return text("library.kind.recording");
    case LibraryItemKind::gif:
      return text("library.kind.gif");
    case LibraryItemKind::series:
      return text("library.kind.series");
  }
  return text("library.kind.screenshot");
}

// The kind and the date are both put into `locale` before they enter the sentence, which is then
// resolved in the same locale, so the parts cannot end up in different languages.
std::string searchItemTitle(const LibraryItem& item, const Calendar& calendar, const std::string& locale) {
  const auto date = DateTexts::text(item.createdAt, DateTexts::DateStyle::longDate, DateTexts::TimeStyle::shortened,
                                    calendar, locale);
  return resolvedIn(text("library.item.kindAndDate", {resolvedIn(kind(item.kind), locale), date}), locale);
}

LocalizedText seriesCount(std::int64_t screenshots) { return text("library.series.count", {screenshots}); }

// Joins the parts with ", " in a fixed order: title, series count or length, app name, first
// words, note. Missing or empty parts are skipped together with their comma, so a screenshot with
// none of them gives just its title. A recording of 12.5 seconds gets its title followed by a
// length of 13 seconds.
std::string itemLabel(const LibraryItem& item, const Calendar& calendar, const std::string& locale) {
  std::string label = searchItemTitle(item, calendar, locale);
  const auto add = [&label](const std::string& part) { label += ", " + part; };
  // A series without its `series` data falls through to the length branch, which yields nothing
  // for that kind, so no count is added.
  if (item.kind == LibraryItemKind::series && item.series) {
    add(resolvedIn(seriesCount(item.series->screenshots), locale));
  } else if (const auto seconds = labelSeconds(item)) {
    add(resolvedIn(text("library.item.long", {QuantityTexts::duration(*seconds, locale)}), locale));
  }
  // The app name goes in as stored, without passing through the text table.
  if (item.appName && !item.appName->empty()) add(*item.appName);
  if (item.firstWords && !item.firstWords->empty())
    add(resolvedIn(text("library.item.words", {*item.firstWords}), locale));
  if (const auto itemNote = note(item)) add(resolvedIn(noteSentence(*itemNote, item.kind), locale));
  return label;
}

// The file name keeps its extension. A note, if there is one, goes on a second line; without one
// the help is a single line.
std::string itemHelp(const LibraryItem& item, const std::string& locale) {
  std::string help = fileName(item);
  if (const auto itemNote = note(item)) help += "\n" + resolvedIn(noteSentence(*itemNote, item.kind), locale);
  return help;
}

// The short form does not tell an unsupported language from a missing speech asset; `noteSentence`
// does.
LocalizedText noteWords(LibraryItemNote note) {
  switch (note) {
    case LibraryItemNote::reading:
      return text("library.note.reading");
    case LibraryItemNote::failed:
      return text("library.note.failed");
    case LibraryItemNote::languageNotSupported:
    case LibraryItemNote::speechAssetMissing:
      return text("library.note.noTranscript");
  }
  return text("library.note.noTranscript");
}

// Only `reading` and `failed` depend on the kind, and everything that is not a recording, GIFs and
// series included, takes the screenshot wording. The two transcript notes have one sentence each
// and ignore `kind`.
LocalizedText noteSentence(LibraryItemNote note, LibraryItemKind kind) {
  const bool recording = kind == LibraryItemKind::recording;
  switch (note) {
    case LibraryItemNote::reading:
      return text(recording ? "library.note.sentence.reading.recording" : "library.note.sentence.reading.screenshot");
    case LibraryItemNote::failed:
      return text(recording ? "library.note.sentence.failed.recording" : "library.note.sentence.failed.screenshot");
    case LibraryItemNote::languageNotSupported:
      return Transcription::languageUnavailable();
    case LibraryItemNote::speechAssetMissing:
      return speechFilesMissing();
  }
  return speechFilesMissing();
}

LocalizedText speechFilesMissing() { return text("library.transcript.unavailable.speechFiles"); }

// Goes through the named functions below, which `actionHelp` uses too, so an action reads the same
// in both places.
LocalizedText action(LibraryAction action) {
  switch (action) {
    case LibraryAction::open:
      return open();
    case LibraryAction::quickLook:
      return quickLook();
    case LibraryAction::annotate:
      return annotate();
    case LibraryAction::exportItem:
      return exportItem();
    case LibraryAction::copy:
      return copy();
    case LibraryAction::showInFinder:
      return showInFinder();
    case LibraryAction::moveToTrash:
      return moveToTrash();
  }
  return open();
}
LocalizedText open() { return text("library.action.open"); }
LocalizedText quickLook() { return text("library.action.quickLook"); }
LocalizedText annotate() { return text("library.action.annotate"); }
LocalizedText exportItem() { return text("library.action.export"); }
LocalizedText copy() { return text("library.action.copy"); }
LocalizedText showInFinder() { return text("library.action.showInFinder"); }
LocalizedText moveToTrash() { return text("library.action.trash"); }
// These are only the words for the keys as shown in help; changing them here does not change which
// keys trigger an action.
LocalizedText copyKeys() { return text("library.key.commandC"); }
LocalizedText trashKeys() { return text("library.key.commandDelete"); }
LocalizedText annotateKeys() { return text("library.key.shiftCommandA"); }
LocalizedText exportKeys() { return text("library.key.shiftCommandE"); }
LocalizedText showInFinderKeys() { return text("library.key.shiftCommandR"); }

// Joins an action's name with its key. Open and quick look take the key's name from `Capture`, the
// others from the key texts above. Key names passed through `resolved()` are fixed at the call, so
// the help should be asked for again after a language change.
LocalizedText actionHelp(LibraryAction action) {
  switch (action) {
    case LibraryAction::open:
      return Capture::withKey(open(), Capture::returnKey().resolved());
    case LibraryAction::quickLook:
      return Capture::withKey(quickLook(), Capture::keyName(NamedKey::space));
    case LibraryAction::annotate:
      return Capture::withKey(annotate(), annotateKeys().resolved());
    case LibraryAction::exportItem:
      return Capture::withKey(exportItem(), exportKeys().resolved());
    case LibraryAction::copy:
      return Capture::withKey(copy(), copyKeys().resolved());
    case LibraryAction::showInFinder:
      return Capture::withKey(showInFinder(), showInFinderKeys().resolved());
    case LibraryAction::moveToTrash:
      return Capture::withKey(moveToTrash(), trashKeys().resolved());
  }
  return Capture::withKey(open(), Capture::returnKey().resolved());
}

// One item is named by its file, any other number is given as a count. An empty list takes the
// count form with 0, so `front()` is reached only when there is an item.
LocalizedText trashTitle(const std::vector<LibraryItem>& items) {
  if (items.size() == 1) return text("library.trash.title.one", {fileName(items.front())});
  return text("library.trash.title.many", {static_cast<std::int64_t>(items.size())});
}
// Zero takes the plural wording, in line with `trashTitle`.
LocalizedText trashMessage(std::int64_t count) {
  return text(count == 1 ? "library.trash.message.one" : "library.trash.message.many");
}
LocalizedText trashCancel() { return text("library.trash.cancel"); }

// Each kind reads its own fields: `of` matters only for `selected`, and `isLimited` only for
// `found`.
LocalizedText count(const LibraryWindowCount& count) {
  switch (count.kind) {
    case LibraryWindowCount::Kind::items:
      // The parameter hides the function's name, so the overload for a number has to be called
      // with its namespace.
      return Library::count(count.count);
    case LibraryWindowCount::Kind::selected:
      return selected(count.count, count.of);
    case LibraryWindowCount::Kind::found:
      return searchCount(count.count, count.isLimited);
  }
  return Library::count(count.count);
}
LocalizedText count(std::int64_t items) {
  if (items == 1) return text("library.count.one");
  return text("library.count.many", {items});
}
// The order of the arguments matters to the table's text: 2 selected of 10 is passed as 2, then
// 10.
LocalizedText selected(std::int64_t selected, std::int64_t of) {
  return text("library.status.selected", {selected, of});
}
// The limit is checked first, so a limited search with a single result still gets the limited
// wording rather than the singular.
LocalizedText searchCount(std::int64_t results, bool isLimited) {
  if (isLimited) return text("library.search.count.limited", {results});
  if (results == 1) return text("library.search.count.one");
  return text("library.search.count.many", {results});
}

// The trash case leaves the switch because its wording depends on more than the kind.
LocalizedText notice(const LibraryWindowNotice& notice) {
  switch (notice.kind) {
    case LibraryWindowNotice::Kind::copied:
      if (notice.count == 1) return text("library.notice.copied.one");
      return text("library.notice.copied.many", {notice.count});
    case LibraryWindowNotice::Kind::copyFailed:
      return text("library.notice.copyFailed");
    case LibraryWindowNotice::Kind::revealFailed:
      return text("library.notice.revealFailed");
    case LibraryWindowNotice::Kind::trashFailed:
      break;
  }
  // If 2 of 5 items stayed, the text gets 2 and 5 and the reason is dropped. The reason is told
  // only when a single item was asked for: a `failed` reason shows its code, any other reads as
  // not permitted.
  if (notice.asked != 1) return text("library.notice.trash.several", {notice.failed, notice.asked});
  if (notice.reason.kind == LibraryTrashError::Kind::failed) {
    return text("library.notice.trash.failed", {notice.reason.code});
  }
  return text("library.notice.trash.notPermitted");
}
std::string noticeText(const LibraryWindowNotice& notice, const std::string& locale) {
  // The namespace is needed because the parameter `notice` hides the function of that name.
  return resolvedIn(Library::notice(notice), locale);
}

LocalizedText settingsIndexingTitle() { return text("library.settings.indexing.title"); }
// Text in screenshots and in series shares one label, so the two job kinds cannot be told apart by
// their text.
LocalizedText settingsIndexing(UnderstandingJobKind kind) {
  switch (kind) {
    case UnderstandingJobKind::shotText:
    case UnderstandingJobKind::seriesText:
      return text("library.settings.shotText");
    case UnderstandingJobKind::transcript:
      return text("library.settings.transcript");
    case UnderstandingJobKind::screenText:
      return text("library.settings.screenText");
  }
  return text("library.settings.shotText");
}
LocalizedText settingsIndexingNote() { return text("library.settings.indexing.note"); }
LocalizedText settingsFoldersTitle() { return text("library.settings.folders.title"); }
// Any folder other than `movies` is given the pictures wording, here and in `settingsShowFolder`.
LocalizedText settingsFolder(LibraryFolder folder) {
  return text(folder == LibraryFolder::movies ? "library.settings.folder.movies" : "library.settings.folder.pictures");
}
// The folder's name has a separate key for use inside a sentence, so a translation can give it
// another form there than in the plain label. It is resolved at the call and then placed in the
// outer text.
LocalizedText settingsShowFolder(LibraryFolder folder) {
  const auto inSentence = text(folder == LibraryFolder::movies ? "library.settings.folder.movies.inSentence"
                                                               : "library.settings.folder.pictures.inSentence");
  return text("library.settings.folder.show", {inSentence.resolved()});
}
LocalizedText settingsRevealFailed() { return text("library.settings.folders.revealFailed"); }
LocalizedText settingsSearchTitle() { return text("library.settings.search.title"); }
LocalizedText settingsSearchShortcut() { return text("library.settings.search.shortcut"); }
LocalizedText settingsSearchHint() { return text("library.settings.search.hint"); }

}  // namespace quorvel::L10n::Library
