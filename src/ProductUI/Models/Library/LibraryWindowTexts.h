#pragma once
// Texts of the table "Library" for the library window itself: commands, filters, empty states, day
// headers, item labels and help, actions, the trash dialog, the status line and the Library settings
// pane. Getters that take a locale word the whole text in it; the others use the current locale.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Models/Texts/Calendar.h"
#include "ProductUI/Models/Texts/LocalizedText.h"

namespace quorvel {

struct LibraryItem;
enum class LibraryItemKind;
enum class LibraryFilter;
enum class LibraryFolder;
enum class UnderstandingJobKind;
enum class LibraryAction;
enum class LibraryItemNote;
struct LibraryDayTitle;
struct LibraryWindowCount;
struct LibraryWindowNotice;

namespace L10n::Library {

// Window, commands and toolbar
LocalizedText showLibrary();
LocalizedText find();
LocalizedText gridLabel();
LocalizedText loading();
LocalizedText filterLabel();
LocalizedText filter(LibraryFilter filter);
LocalizedText searchField();
LocalizedText searchFieldLabel();
LocalizedText actionsMenu();

// Empty and unavailable states
LocalizedText emptyTitle();
// The shortcut's text when there is one, else the capture menu's command.
LocalizedText emptyMessage(const std::optional<std::string>& shortcut);
LocalizedText emptyFilterTitle(LibraryFilter filter);
LocalizedText emptyFilterMessage();
LocalizedText showAll();
LocalizedText unavailableTitle();
LocalizedText unavailableMessage();
LocalizedText tryAgain();

// Items: day headers, cells, labels and help
std::string dayTitle(const LibraryDayTitle& title, const Calendar& calendar, const std::string& locale);
std::string time(std::chrono::system_clock::time_point date, const Calendar& calendar, const std::string& locale);
LocalizedText kind(LibraryItemKind kind);
std::string searchItemTitle(const LibraryItem& item, const Calendar& calendar, const std::string& locale);
LocalizedText seriesCount(std::int64_t screenshots);
// Title, count or length, application, first words and note, joined by ", ".
std::string itemLabel(const LibraryItem& item, const Calendar& calendar, const std::string& locale);
// The file name, and the note sentence on a line of its own when the item has a note.
std::string itemHelp(const LibraryItem& item, const std::string& locale);
LocalizedText noteWords(LibraryItemNote note);
LocalizedText noteSentence(LibraryItemNote note, LibraryItemKind kind);
LocalizedText speechFilesMissing();

// Actions and key legends
LocalizedText action(LibraryAction action);
LocalizedText open();
LocalizedText quickLook();
LocalizedText annotate();
LocalizedText exportItem();
LocalizedText copy();
LocalizedText showInFinder();
LocalizedText moveToTrash();
LocalizedText copyKeys();
LocalizedText trashKeys();
LocalizedText annotateKeys();
LocalizedText exportKeys();
LocalizedText showInFinderKeys();
LocalizedText actionHelp(LibraryAction action);

// Trash dialog
LocalizedText trashTitle(const std::vector<LibraryItem>& items);
LocalizedText trashMessage(std::int64_t count);
LocalizedText trashCancel();

// Status line and notices
LocalizedText count(const LibraryWindowCount& count);
LocalizedText count(std::int64_t items);
LocalizedText selected(std::int64_t selected, std::int64_t of);
LocalizedText searchCount(std::int64_t results, bool isLimited);
LocalizedText notice(const LibraryWindowNotice& notice);
std::string noticeText(const LibraryWindowNotice& notice, const std::string& locale);

// Library settings pane
LocalizedText settingsIndexingTitle();
LocalizedText settingsIndexing(UnderstandingJobKind kind);
LocalizedText settingsIndexingNote();
LocalizedText settingsFoldersTitle();
LocalizedText settingsFolder(LibraryFolder folder);
LocalizedText settingsShowFolder(LibraryFolder folder);
LocalizedText settingsRevealFailed();
LocalizedText settingsSearchTitle();
LocalizedText settingsSearchShortcut();
LocalizedText settingsSearchHint();

}  // namespace L10n::Library

}  // namespace quorvel
