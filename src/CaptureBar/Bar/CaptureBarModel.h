#pragma once
// The model behind the capture bar: the floating bar with its entries (screenshot of an area, a window
// or a whole display; recording of an application window, an area or a screen), the overlays on which
// the person picks a target, the self-timer, the global shortcut, and the notices for a missing
// screen-recording permission or a failure. The interface observes it and calls its operations; it
// hands screenshots to the shot pipeline, recordings to the recording feature and series to the series
// feature.
//
// Lives on the main executor for the life of the application; made by make(). Every presentation,
// every cancel and every recording or series hand-over raises `generation`. The work it starts
// (window listing, pixel freeze, countdown and shot, series hand-over, shortcut loop) runs in tasks on
// the main executor whose first turn comes after the call that started them returns; after each
// suspension a task goes on only while the model exists, the generation is the one it began in and the
// stage is the one it left. Cancelling a task only requests it. The tasks hold the model weakly.
//
// Observers are told after every real change of an observable property; `stageObserver` is told after
// a change of stage, once for a whole presentation however many stages it passed through.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CaptureBar/Bar/CaptureActivity.h"
#include "CaptureBar/Bar/CaptureBarStage.h"
#include "CaptureBar/Bar/OverlayScene.h"
#include "CaptureBar/Bar/RecordingLaunching.h"
#include "CaptureBar/Bar/ScreenRecordingPermitting.h"
#include "CaptureBar/Choices/CaptureEntry.h"
#include "CaptureBar/Choices/RecordingIntent.h"
#include "CaptureBar/Choices/ScreenshotTarget.h"
#include "CaptureBar/Clock/CountdownClock.h"
#include "CaptureBar/Geometry/AreaSelection.h"
#include "CaptureBar/Geometry/DisplayLayout.h"
#include "CaptureBar/Geometry/DisplayListing.h"
#include "CaptureBar/Geometry/Magnifier.h"
#include "CaptureBar/Geometry/ScreenPixelReading.h"
#include "CaptureBar/Keys/CaptureKey.h"
#include "CaptureBar/Keys/HotKeyRegistering.h"
#include "CaptureBar/Series/SeriesBlock.h"
#include "CaptureBar/Series/SeriesInterval.h"
#include "CaptureBar/Series/SeriesLaunching.h"
#include "CaptureBar/Settings/CaptureOptions.h"
#include "CaptureBar/Settings/CaptureSettingsStoring.h"
#include "CaptureBar/Shots/ShotPipeline.h"
#include "CaptureBar/Shots/WindowListing.h"
#include "CaptureBar/Shots/WindowPicker.h"
#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Observers.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class CaptureBarModel final : public std::enable_shared_from_this<CaptureBarModel> {
 public:
  using Stage = CaptureBarStage;
  using Outcome = CaptureBarOutcome;

  // What the current selection would capture for an entry.
  struct Targets {
    ScreenshotTarget screenshot;
    RecordingIntent::Target recording;
    bool operator==(const Targets&) const = default;
  };

  // Loads the options from `settings`; registers no shortcut and starts no task. Without a recording
  // launcher the bar offers no record entries; without a pixel reader the magnifier shows no pixels.
  static std::shared_ptr<CaptureBarModel> make(
      Executor& mainExecutor, ShotPipeline pipeline, std::shared_ptr<WindowListing> windowLister,
      std::shared_ptr<DisplayListing> displayLister, std::shared_ptr<CaptureSettingsStoring> settings,
      std::shared_ptr<ScreenRecordingPermitting> permission, std::shared_ptr<CountdownClock> clock,
      std::shared_ptr<RecordingLaunching> recordingLauncher, std::shared_ptr<ScreenPixelReading> pixelReader);

  // Set by the interface; called after a change of stage (see above).
  std::function<void()> stageObserver;
  // Handed to the shot pipeline, which calls it once a screenshot has been taken.
  std::function<void()> shotTaken;
  // Without one the bar offers no series.
  std::shared_ptr<SeriesLaunching> seriesLauncher;
  // Asked once per presentation; idle when unset.
  std::function<CaptureActivity()> activity;

  Observers::Token observe(Observers::Callback callback) { return observers_.add(std::move(callback)); }

  // Observable state.
  const Stage& stage() const { return stage_; }
  // What `activity` answered at the last presentation.
  CaptureActivity presentedActivity() const { return presentedActivity_; }
  // None: a single screenshot.
  std::optional<SeriesInterval> seriesInterval() const { return seriesInterval_; }
  // A series was asked for while seriesBlock() refuses it.
  bool seriesRefusalShown() const { return seriesRefusalShown_; }
  // The displays, read at each presentation.
  const DisplayLayout& layout() const { return layout_; }
  const AreaSelection& area() const { return area_; }
  const WindowPicker& windows() const { return windows_; }
  // This presentation's window list has arrived.
  bool windowsAreListed() const { return windowsAreListed_; }
  // The display a whole-display entry would capture.
  std::optional<DisplayID> highlightedDisplay() const { return highlightedDisplay_; }
  // What the screenshot or series being counted down or taken captures.
  const std::optional<ScreenshotTarget>& pendingTarget() const { return pendingTarget_; }
  const std::optional<MagnifiedPixels>& magnifierPixels() const { return magnifierPixels_; }
  const KeyCombination& shortcut() const { return shortcut_; }
  // Why the last registration at start or resume failed.
  const std::optional<HotKeyError>& shortcutError() const { return shortcutError_; }
  const CaptureOptions& options() const { return options_; }
  // Stores and saves options that differ from the current ones.
  void setOptions(const CaptureOptions& options);
  std::int64_t generation() const { return generation_; }

  // Seconds of system uptime (the monotonic clock) at which the current presentation was asked for:
  // the shortcut press's own time when a press opened it.
  std::optional<double> presentationStartedUptime() const { return presentationStartedUptime_; }
  bool shortcutIsSuspended() const { return shortcutIsSuspended_; }
  // The display of the latest pointer move or press; not observed.
  std::optional<DisplayID> pointerDisplay() const { return pointerDisplay_; }

  bool showsRecordEntry() const { return recordingLauncher_ != nullptr; }
  // The three screenshot entries, then the three record entries when recordings can be handed over.
  std::vector<CaptureEntry> entries() const;
  std::optional<CaptureEntry> activeEntry() const { return stage_.selectedEntry(); }
  bool canConfirm() const;
  // Fixed for the whole presentation by presentedActivity().
  std::optional<SeriesBlock> seriesBlock() const;
  // None while the selection is incomplete: no finished area on a display, no highlighted window or
  // no highlighted display.
  std::optional<Targets> targets(const CaptureEntry& entry) const;

  // Presentation.
  // Cancels while the bar is in use, presents the stored entry otherwise.
  void toggle();
  // Opens the bar on the current displays, starts listing the windows and selects the entry when one
  // is given. Nothing while the bar is in use.
  void present(std::optional<CaptureEntry> entry);
  // Closes the bar from any active stage.
  void cancel();
  // Back to hidden from a stage that is not in use; the interface calls it once its windows are down.
  void dismiss();
  // Takes the entry in stage presented or selecting; a record entry becomes shot(area) without a
  // recording launcher and is refused (false) while a series was running when the bar opened.
  bool select(CaptureEntry entry);
  void refreshMagnifier();
  // The explanation notice's buttons: ask for the permission, or look again. A grant goes back to
  // presented, lists the windows again and selects the stored entry.
  Task<void> requestScreenRecording();
  Task<void> recheckScreenRecording();

  // Confirming: hands a record entry over at once, a series after its permission check and
  // self-timer, and runs a screenshot through the pipeline after the self-timer. Nothing unless an
  // entry is selected and its selection is complete.
  void confirm();

  // The global shortcut, registered under HotKeyName::captureBar(). A refused stored combination
  // falls back to the default for this run and stays stored.
  void startShortcut(const std::shared_ptr<HotKeyRegistering>& registrar);
  // (Re)starts the loop over the registrar's presses, which toggle the bar. Holds the registrar weakly.
  void listenForShortcut(const std::shared_ptr<HotKeyRegistering>& registrar);
  // Registers, adopts and stores the combination (the default is stored as none) and ends a
  // suspension; a refusal changes nothing.
  Expected<void, HotKeyError> changeShortcut(const KeyCombination& combination, HotKeyRegistering& registrar);
  // Unregisters while a new combination is typed; the loop keeps running.
  void suspendShortcut(HotKeyRegistering& registrar);
  // Registers the shortcut again; a refusal lands in shortcutError().
  void resumeShortcut(HotKeyRegistering& registrar);
  // The registration stays.
  void stopListeningForShortcut();

  // Choosing and pointing. Points are in the own space of the display given (for a drag, of the
  // display that received the press).
  // Selects the entry; with a single display a whole-display entry captures at once.
  void choose(CaptureEntry entry);
  void pointerMoved(ScreenPoint point, DisplayID display);
  // On a window or display entry, captures what is under the pointer.
  void pointerDown(ScreenPoint point, DisplayID display);
  void pointerDragged(ScreenPoint point);
  void pointerUp();
  void pointerLeft();
  // A large nudge is AreaSelection::largeNudge points, a small one a device pixel.
  void nudge(AreaSelection::Direction direction, AreaSelection::NudgeMode mode, bool large);
  // Half the display's width and height, centred; true when a rectangle is selected afterwards.
  bool selectMiddleArea();
  // True when a window or display was highlighted.
  bool stepWindow(bool forward);
  bool stepDisplay(bool forward);

  // What the overlay of a display draws, and which of the interface's windows are shown.
  OverlayScene scene(DisplayID display) const;
  bool showsOverlays() const;
  bool showsBarWindow() const;
  bool showsNotice() const;

  // The keyboard: true when the key was used.
  bool handle(const CaptureKey& key);
  // Entries, self-timer and series can be chosen: presented or selecting.
  bool acceptsChoices() const;
  // Switches the current entry to its screenshot or recording counterpart.
  void toggleRecord();
  void cycleSelfTimer();
  // A series launcher is wired in and the current entry is a screenshot entry.
  bool showsSeries() const;
  void cycleSeries();
  void chooseSeries(std::optional<SeriesInterval> interval);
  // The failure notice, which Escape and Return close.
  bool showsClosableNotice() const;

 private:
  // The pointer over a display: the area follows it, the window or display under it is highlighted,
  // and a press on a window or display captures it.
  void pointAt(ScreenPoint point, DisplayID display, bool pressed);
  CaptureBarModel(Executor& mainExecutor, ShotPipeline pipeline, std::shared_ptr<WindowListing> windowLister,
                  std::shared_ptr<DisplayListing> displayLister, std::shared_ptr<CaptureSettingsStoring> settings,
                  std::shared_ptr<ScreenRecordingPermitting> permission, std::shared_ptr<CountdownClock> clock,
                  std::shared_ptr<RecordingLaunching> recordingLauncher,
                  std::shared_ptr<ScreenPixelReading> pixelReader);

  // Stores a different value and tells the observers.
  template <class T>
  void assign(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    observers_.notify();
  }
  template <class T, class Change>
  void change(T& field, Change&& apply) {
    T changed = field;
    apply(changed);
    assign(field, std::move(changed));
  }
  void setStage(Stage stage);
  // The current entry: the one being selected, else the stored one.
  CaptureEntry currentEntry() const;
  // The stage selects an entry of this kind.
  bool selects(CaptureEntry::Selection selection) const;

  void startListingWindows();
  void windowsListed(Expected<std::vector<ListedWindow>, WindowListingError> listed);
  void freezePixelsIfNeeded();
  void releaseFrozenPixels();
  void explainScreenRecording();
  void startShot(const ScreenshotRequest& request);
  void startSeries(const SeriesRequest& request, std::shared_ptr<SeriesLaunching> launcher);
  void shotEnded(const Expected<ShotResult, ShotError>& outcome);

  // The tasks; each holds the model weakly.
  static Task<void> listWindows(std::weak_ptr<CaptureBarModel> model, std::shared_ptr<WindowListing> lister,
                                std::int64_t generation);
  static Task<void> freezePixels(std::weak_ptr<CaptureBarModel> model, std::shared_ptr<ScreenPixelReading> reader,
                                 std::vector<DisplayDescription> displays, std::int64_t generation);
  static Task<void> askForScreenRecording(std::weak_ptr<CaptureBarModel> model, bool request);
  // Shows the seconds left, one second each, down to 1; false when it was cut short.
  static Task<bool> countDown(std::weak_ptr<CaptureBarModel> model, std::int64_t generation,
                              std::shared_ptr<CountdownClock> clock, int seconds);
  static Task<void> takeShot(std::weak_ptr<CaptureBarModel> model, std::int64_t generation, int seconds,
                             std::shared_ptr<CountdownClock> clock, ShotPipeline pipeline, ScreenshotRequest request,
                             ScreenshotFormat format, ContinuousClock::time_point confirmedAt);
  static Task<void> handOverSeries(std::weak_ptr<CaptureBarModel> model, std::int64_t generation, int seconds,
                                   std::shared_ptr<ScreenRecordingPermitting> permission,
                                   std::shared_ptr<CountdownClock> clock, SeriesRequest request,
                                   std::shared_ptr<SeriesLaunching> launcher);
  static Task<void> followPresses(std::weak_ptr<CaptureBarModel> model, std::weak_ptr<HotKeyRegistering> registrar,
                                  AsyncStream<HotKeyName> presses);

  Executor& main_;
  const ShotPipeline pipeline_;
  const std::shared_ptr<WindowListing> windowLister_;
  const std::shared_ptr<DisplayListing> displayLister_;
  const std::shared_ptr<CaptureSettingsStoring> settings_;
  const std::shared_ptr<ScreenRecordingPermitting> permission_;
  const std::shared_ptr<CountdownClock> clock_;
  const std::shared_ptr<RecordingLaunching> recordingLauncher_;
  const std::shared_ptr<ScreenPixelReading> pixelReader_;

  Stage stage_;
  CaptureActivity presentedActivity_ = CaptureActivity::idle;
  std::optional<SeriesInterval> seriesInterval_;
  bool seriesRefusalShown_ = false;
  // Open stage-change batches, and whether the stage changed inside one.
  int stageChangeDepth_ = 0;
  bool stageChangePending_ = false;
  DisplayLayout layout_;
  AreaSelection area_;
  WindowPicker windows_;
  bool windowsAreListed_ = false;
  std::optional<DisplayID> highlightedDisplay_;
  std::optional<ScreenshotTarget> pendingTarget_;
  std::optional<MagnifiedPixels> magnifierPixels_;
  KeyCombination shortcut_ = KeyCombination::captureBarDefault;
  std::optional<HotKeyError> shortcutError_;
  std::optional<double> presentationStartedUptime_;
  CaptureOptions options_;
  std::int64_t generation_ = 0;

  std::optional<TaskHandle<void>> shotTask_;
  std::optional<TaskHandle<void>> listingTask_;
  std::optional<TaskHandle<void>> shortcutTask_;
  std::optional<TaskHandle<void>> freezeTask_;
  // The window listing of this presentation ended, other than for a missing permission.
  bool listingHasEnded_ = false;
  // The pixel reader holds stills for this presentation.
  bool pixelsAreFrozen_ = false;
  // The uptime of the shortcut press being handled.
  std::optional<double> pendingPressUptime_;
  bool shortcutIsSuspended_ = false;
  std::optional<DisplayID> pointerDisplay_;
  Observers observers_;
};

}  // namespace quorvel
