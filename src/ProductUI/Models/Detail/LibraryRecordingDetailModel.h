#pragma once
// The detail of an opened recording: plays the movie, shows its transcript and the text read from its
// frames as two panes, names the word and lines spoken or shown at the playback time, marks what the
// opening search hit matched, seeks by word, line or keyboard cursor, and copies or saves a pane.
//
// Lives on the main executor; made by make(). Each observable field tells its own observers after a
// real change, so that the fields that follow playback several times a second (`time`, `currentWord`,
// `currentLine`, `currentShown`) repaint the transport and the current line, not the pane. Playback
// events are followed from start() to stop() by a task that holds the model weakly. Loads may overlap
// (start, then a changed item): only the newest load's texts are shown.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "LibraryIndex/Items/LibraryItem.h"
#include "LibraryIndex/Search/SearchHit.h"
#include "ProductUI/Models/Detail/LibraryDetailNotice.h"
#include "ProductUI/Models/Detail/LibraryItemTextReading.h"
#include "ProductUI/Models/Detail/LibraryPlayback.h"
#include "ProductUI/Models/Detail/LibraryReadingRetrying.h"
#include "ProductUI/Models/Detail/LibraryReadingState.h"
#include "ProductUI/Models/Detail/LibraryRecordingPane.h"
#include "ProductUI/Models/Detail/SpeechAssetModel.h"
#include "ProductUI/Models/Detail/TranscriptLine.h"
#include "ProductUI/Models/Library/LibraryTextSaving.h"
#include "ProductUI/Models/Observation/Observed.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Desktop/PasteboardWriting.h"
#include "Understanding/Speech/Transcript.h"
#include "Understanding/Text/ShownText.h"

namespace quorvel {

class LibraryRecordingDetailModel final : public std::enable_shared_from_this<LibraryRecordingDetailModel> {
 public:
  struct Labels {
    // The first rows of a copied or saved pane.
    std::string transcript;
    std::string screenText;
    // The file name offered when a pane is saved, from the recording's name.
    std::function<std::string(const std::string& recording, LibraryRecordingPane pane)> fileName;

    // From the interface's texts in the current locale.
    static Labels standard();
  };

  // Seconds that one skip moves.
  static constexpr double skipSeconds = 5.0;

  // The hit's second opens the recording when it is a moment of it; with `playsFromHit` it also plays
  // from there once the movie is ready.
  static std::shared_ptr<LibraryRecordingDetailModel> make(
      Executor& mainExecutor, LibraryItem item, std::optional<SearchHit> hit,
      std::shared_ptr<LibraryItemTextReading> texts, std::shared_ptr<LibraryReadingRetrying> retrier,
      std::shared_ptr<LibraryPlayback> playback, std::shared_ptr<PasteboardWriting> pasteboard,
      std::shared_ptr<LibraryTextSaving> saver, std::shared_ptr<SpeechAssetModel> speechAsset, Labels labels,
      bool playsFromHit);

  Observed<LibraryItem>& item() { return item_; }
  Observed<LibraryRecordingPane>& pane() { return pane_; }
  // Clears the cursor and the notice when the pane changes.
  void setPane(LibraryRecordingPane pane);
  Observed<LibraryReadingState>& transcriptState() { return transcriptState_; }
  Observed<LibraryReadingState>& screenTextState() { return screenTextState_; }
  Observed<std::vector<TranscriptWord>>& words() { return words_; }
  Observed<std::vector<TranscriptLine>>& lines() { return lines_; }
  Observed<std::vector<ShownText>>& shown() { return shown_; }
  Observed<std::optional<std::size_t>>& currentWord() { return currentWord_; }
  Observed<std::optional<std::size_t>>& currentLine() { return currentLine_; }
  Observed<std::optional<std::size_t>>& currentShown() { return currentShown_; }
  Observed<std::set<std::size_t>>& matchedWords() { return matchedWords_; }
  Observed<std::set<std::size_t>>& matchedShown() { return matchedShown_; }
  // Where the hit's places start, ascending, for the hit timeline.
  Observed<std::vector<double>>& hitSeconds() { return hitSeconds_; }
  // The keyboard cursor: a line of the shown pane.
  Observed<std::optional<std::size_t>>& cursor() { return cursor_; }
  // The pane's list follows playback. The view may set it.
  Observed<bool>& follows() { return follows_; }
  Observed<bool>& isPlaying() { return isPlaying_; }
  Observed<double>& time() { return time_; }
  // 0 while not known.
  Observed<double>& duration() { return duration_; }
  // The view may set it.
  Observed<bool>& playbackFailed() { return playbackFailed_; }
  // The view may clear it.
  Observed<std::optional<LibraryRecordingNotice>>& notice() { return notice_; }

  const std::shared_ptr<LibraryPlayback>& playback() const { return playback_; }
  const std::shared_ptr<SpeechAssetModel>& speechAsset() const { return speechAsset_; }

  // Follows playback, loads the movie (seeking to the opening second) and the texts. Later calls do
  // nothing until stop().
  Task<void> start();
  // Takes in a changed version of the same item and loads its texts again; anything else changes nothing.
  Task<void> update(LibraryItem changed);
  Task<void> load();
  // Asks for missing or failed readings again; the new states arrive through `update`.
  Task<void> tryAgain();
  // Stops following and releases the playback, which is not used again.
  void stop();

  void togglePlay();
  void seek(double seconds);
  void skip(bool forward);
  // A second's place on the hit timeline as a fraction of the duration.
  std::optional<double> timelinePlace(double seconds) const;

  // Invalid indexes do nothing.
  void seekToWord(std::int64_t word);
  void seekToLine(std::int64_t line);
  void seekToShown(std::int64_t shown);
  // The person scrolled the pane's list.
  void personScrolled();
  void followPlayback();
  // Moves the cursor by a signed number of lines, clamped to the pane's lines; none without lines.
  std::optional<std::size_t> moveCursor(std::int64_t step);
  void activateCursor();

  LibraryReadingState paneState() const;
  std::size_t paneLineCount() const;
  std::optional<std::size_t> paneCurrentLine() const;
  // The pane's text to copy or save; none unless its reading is ready.
  std::optional<std::string> paneOutput() const;
  void copyPane();
  Task<void> savePane();

  // One playback event, as the following task hands it over.
  void handle(const LibraryPlaybackEvent& event);

 private:
  LibraryRecordingDetailModel(Executor& mainExecutor, LibraryItem item, std::optional<SearchHit> hit,
                              std::shared_ptr<LibraryItemTextReading> texts,
                              std::shared_ptr<LibraryReadingRetrying> retrier,
                              std::shared_ptr<LibraryPlayback> playback, std::shared_ptr<PasteboardWriting> pasteboard,
                              std::shared_ptr<LibraryTextSaving> saver, std::shared_ptr<SpeechAssetModel> speechAsset,
                              Labels labels, bool playsFromHit);

  static Task<void> listen(std::weak_ptr<LibraryRecordingDetailModel> model, AsyncStream<LibraryPlaybackEvent> events);
  void showTexts(const std::optional<LibraryItemTexts>& answer);
  void markHit();
  void updateCurrent();
  void setTime(double seconds);
  // Within 0 and, once known, the duration.
  double clamped(double seconds) const;

  Executor& main_;
  Observed<LibraryItem> item_;
  Observed<LibraryRecordingPane> pane_;
  Observed<LibraryReadingState> transcriptState_;
  Observed<LibraryReadingState> screenTextState_;
  Observed<std::vector<TranscriptWord>> words_;
  Observed<std::vector<TranscriptLine>> lines_;
  Observed<std::vector<ShownText>> shown_;
  Observed<std::optional<std::size_t>> currentWord_;
  Observed<std::optional<std::size_t>> currentLine_;
  Observed<std::optional<std::size_t>> currentShown_;
  Observed<std::set<std::size_t>> matchedWords_;
  Observed<std::set<std::size_t>> matchedShown_;
  Observed<std::vector<double>> hitSeconds_;
  Observed<std::optional<std::size_t>> cursor_;
  Observed<bool> follows_{true};
  Observed<bool> isPlaying_{false};
  Observed<double> time_;
  Observed<double> duration_;
  Observed<bool> playbackFailed_{false};
  Observed<std::optional<LibraryRecordingNotice>> notice_;

  std::shared_ptr<SpeechAssetModel> speechAsset_;
  std::shared_ptr<LibraryPlayback> playback_;
  std::shared_ptr<LibraryItemTextReading> texts_;
  std::shared_ptr<LibraryReadingRetrying> retrier_;
  std::shared_ptr<PasteboardWriting> pasteboard_;
  std::shared_ptr<LibraryTextSaving> saver_;
  std::optional<SearchHit> hit_;
  Labels labels_;
  std::optional<TaskHandle<void>> listening_;
  bool playsWhenReady_ = false;
  // Numbers the loads, so that only the newest one started shows its texts.
  std::uint64_t loadsStarted_ = 0;
};

}  // namespace quorvel
