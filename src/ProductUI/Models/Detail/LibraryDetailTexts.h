#pragma once
// Texts of the table "Library" for the detail of an opened item (recording, series, screenshot), the
// explainer of the speech-recognition files, and the place inside its item where a search result was
// found, which the results word with the detail's own sentences.
#include <cstdint>
#include <optional>
#include <string>

#include "ProductUI/Models/Library/LibraryWindowTexts.h"

namespace quorvel {

enum class LibraryRecordingPane;
enum class LibraryReadingState;
enum class LibraryRecordingNotice;
enum class LibraryShotNotice;
enum class LibrarySeriesNotice;
enum class LibraryShotTextState;
struct PictureZoom;
struct SpeechAssetPhase;
struct LibrarySearchRow;
enum class LibrarySearchLabel;

namespace L10n::Library {

// Detail frame
LocalizedText detailBack();
LocalizedText detailBackHelp();
LocalizedText playerFailed();
LocalizedText pictureUnreadable();
LocalizedText machineTextLabel();

// Recording detail
LocalizedText paneLabel();
LocalizedText pane(LibraryRecordingPane pane);
LocalizedText paneList(LibraryRecordingPane pane);
LocalizedText paneMachineLabel(LibraryRecordingPane pane);
// None while the text loads or is shown.
std::optional<LocalizedText> paneSentence(LibraryReadingState state, LibraryRecordingPane pane);
LocalizedText copyPane(LibraryRecordingPane pane);
LocalizedText savePane(LibraryRecordingPane pane);
// A name to offer, not a path: callers sanitise it before it becomes a file name.
LocalizedText savedFileName(const std::string& recording, LibraryRecordingPane pane);
LocalizedText detailNotice(LibraryRecordingNotice notice);
LocalizedText followPlayback();
LocalizedText playPause(bool isPlaying);
LocalizedText playPauseHelp(bool isPlaying);
LocalizedText position();
LocalizedText position(double seconds, double duration);
LocalizedText saidLine(const std::string& words, double second);
LocalizedText saidAt(double second);
LocalizedText shownLine(const std::string& line, double second);
LocalizedText shownAt(double second);

// Series detail
LocalizedText seriesPicture(std::int64_t number, std::int64_t of);
LocalizedText seriesPrevious();
LocalizedText seriesNext();
LocalizedText seriesCopy();
LocalizedText seriesShowInFinder();
LocalizedText seriesNoText();
LocalizedText detailNotice(LibrarySeriesNotice notice);

// Shot detail
LocalizedText zoomLabel();
LocalizedText zoomOut();
LocalizedText zoomIn();
LocalizedText zoomToFit();
LocalizedText zoomToActualSize();
// The percent comes from `factor`, the factor in effect, not from the zoom's own value.
LocalizedText zoom(const PictureZoom& zoom, double factor);
LocalizedText highlightWords();
LocalizedText shotTextTitle();
LocalizedText copyText();
// None while the text loads or is shown.
std::optional<LocalizedText> shotText(LibraryShotTextState state);
LocalizedText detailNotice(LibraryShotNotice notice);

// Speech-asset explainer
LocalizedText speechTitle();
LocalizedText speechWhat(const std::string& language);
// The name of the language `identifier` (the current locale's when none) worded in `locale`.
std::string languageName(const std::optional<std::string>& identifier, const std::string& locale);
LocalizedText speechFrom();
LocalizedText speechPrivate();
LocalizedText speechProgress();
LocalizedText speechButton();
LocalizedText speechCheckAgain();
// None while the files are checked or missing.
std::optional<LocalizedText> speechSentence(const SpeechAssetPhase& phase);

// Search results: where in its item a row's words were found (with the words, when the row has any),
// then which item. A place in a recording is worded as the recording's detail words it.
std::string searchRowLabel(const LibrarySearchRow& row, const Calendar& calendar, const std::string& locale);
LocalizedText searchPlace(const LibrarySearchRow& row);
LocalizedText searchLabel(LibrarySearchLabel label);

}  // namespace L10n::Library

}  // namespace quorvel
