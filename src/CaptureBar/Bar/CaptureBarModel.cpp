// Opening and closing the bar, selecting an entry, and the window listing and pixel freeze that every
// presentation starts.
#include "CaptureBar/Bar/CaptureBarModel.h"

#include <chrono>
#include <utility>

#include "QuorvelCore/Concurrency/Cancellation.h"

namespace quorvel {
namespace {

// Carries a presentation from opening to closing. present() resets what the last one left, starts
// the window listing and selects an entry; once the listing has ended and an area entry is
// selected, the pixel freeze starts and feeds the magnifier. Tasks carry the generation they began
// in, and after a suspension they compare it with the model's, so raising it makes their late
// results void. Changes to observable fields go through assign(), change() or setStage(), which
// notify the observers only when the value differs.
double uptimeNow() { return std::chrono::duration<double>(HostClock::now().time_since_epoch()).count(); }

}  // namespace

std::shared_ptr<CaptureBarModel> CaptureBarModel::make(
    Executor& mainExecutor, ShotPipeline pipeline, std::shared_ptr<WindowListing> windowLister,
    std::shared_ptr<DisplayListing> displayLister, std::shared_ptr<CaptureSettingsStoring> settings,
    std::shared_ptr<ScreenRecordingPermitting> permission, std::shared_ptr<CountdownClock> clock,
    std::shared_ptr<RecordingLaunching> recordingLauncher, std::shared_ptr<ScreenPixelReading> pixelReader) {
  // The constructor is private, so std::make_shared cannot reach it. The shared_ptr must exist
  // before any task is started, since weak_from_this() yields an empty pointer without one.
  return std::shared_ptr<CaptureBarModel>(new CaptureBarModel(
      mainExecutor, std::move(pipeline), std::move(windowLister), std::move(displayLister), std::move(settings),
      std::move(permission), std::move(clock), std::move(recordingLauncher), std::move(pixelReader)));
}

// Members are initialised in the order the class declares them. settings_ comes before options_,
// so the options are loaded through the member; the parameter has been moved from by then.
CaptureBarModel::CaptureBarModel(
    Executor& mainExecutor, ShotPipeline pipeline, std::shared_ptr<WindowListing> windowLister,
    std::shared_ptr<DisplayListing> displayLister, std::shared_ptr<CaptureSettingsStoring> settings,
    std::shared_ptr<ScreenRecordingPermitting> permission, std::shared_ptr<CountdownClock> clock,
    std::shared_ptr<RecordingLaunching> recordingLauncher, std::shared_ptr<ScreenPixelReading> pixelReader)
    : main_(mainExecutor),
      pipeline_(std::move(pipeline)),
      windowLister_(std::move(windowLister)),
      displayLister_(std::move(displayLister)),
      settings_(std::move(settings)),
      permission_(std::move(permission)),
      clock_(std::move(clock)),
      recordingLauncher_(std::move(recordingLauncher)),
      pixelReader_(std::move(pixelReader)),
      options_(settings_->loadCaptureOptions()) {}

// The comparison spares a save when nothing changed, as when select() takes the entry that is
// already stored.
void CaptureBarModel::setOptions(const CaptureOptions& options) {
  if (options_ == options) return;
  assign(options_, options);
  settings_->saveCaptureOptions(options_);
}

std::vector<CaptureEntry> CaptureBarModel::entries() const {
  std::vector<CaptureEntry> entries;
  for (ShotMode mode : allShotModes) entries.push_back(CaptureEntry::shot(mode));
  if (recordingLauncher_) {
    for (RecordMode mode : allRecordModes) entries.push_back(CaptureEntry::record(mode));
  }
  return entries;
}

bool CaptureBarModel::canConfirm() const {
  const auto entry = stage_.selectedEntry();
  return entry && targets(*entry);
}

std::optional<SeriesBlock> CaptureBarModel::seriesBlock() const {
  switch (presentedActivity_) {
    case CaptureActivity::idle:
      return std::nullopt;
    case CaptureActivity::recording:
      return SeriesBlock::recording;
    case CaptureActivity::series:
      return SeriesBlock::series;
  }
  return std::nullopt;
}

// An area counts only when its gesture is None, so canConfirm() stays false during a drag. Both
// members of the result name the same target, once for a screenshot and once for a recording.
std::optional<CaptureBarModel::Targets> CaptureBarModel::targets(const CaptureEntry& entry) const {
  switch (entry.selection()) {
    case CaptureEntry::Selection::area:
      if (!area_.rect || !std::holds_alternative<AreaSelection::None>(area_.gesture) || !area_.display) {
        return std::nullopt;
      }
      return Targets{AreaTarget{*area_.rect, area_.display->id}, AreaTarget{*area_.rect, area_.display->id}};
    case CaptureEntry::Selection::window:
      if (!windows_.highlighted()) return std::nullopt;
      return Targets{WindowTarget{windows_.highlighted()->id}, WindowTarget{windows_.highlighted()->id}};
    case CaptureEntry::Selection::display:
      if (!highlightedDisplay_) return std::nullopt;
      return Targets{DisplayTarget{*highlightedDisplay_}, DisplayTarget{*highlightedDisplay_}};
  }
  return std::nullopt;
}

void CaptureBarModel::toggle() {
  if (stage_.isActive()) {
    cancel();
  } else {
    present(options_.entry);
  }
}

void CaptureBarModel::present(std::optional<CaptureEntry> entry) {
  if (stage_.isActive()) return;
  // Opens a batch: setStage() runs twice below when an entry is given, for presented and then
  // selecting, yet stageObserver is called once, after the batch closes.
  ++stageChangeDepth_;
  presentationStartedUptime_ = pendingPressUptime_ ? *pendingPressUptime_ : uptimeNow();
  // Must come before startListingWindows() and select(), which hand the current generation to
  // their tasks.
  assign(generation_, generation_ + 1);
  assign(presentedActivity_, activity ? activity() : CaptureActivity::idle);
  assign(seriesInterval_, std::optional<SeriesInterval>());
  assign(seriesRefusalShown_, false);
  assign(area_, AreaSelection{});
  pointerDisplay_.reset();
  assign(highlightedDisplay_, std::optional<DisplayID>());
  assign(windowsAreListed_, false);
  assign(pendingTarget_, std::optional<ScreenshotTarget>());
  releaseFrozenPixels();
  assign(layout_, displayLister_->currentLayout());
  // Starts with no windows but with the layout just read, so layout_ has to be assigned first.
  assign(windows_, WindowPicker({}, layout_));
  setStage(Stage::presented());
  startListingWindows();
  if (entry) select(*entry);
  --stageChangeDepth_;
  if (stageChangeDepth_ == 0 && stageChangePending_) {
    stageChangePending_ = false;
    if (stageObserver) stageObserver();
  }
}

void CaptureBarModel::cancel() {
  if (!stage_.isActive()) return;
  // Cancelling a task is only a request, so the generation is raised first: a task that resumes
  // anyway finds a different number and leaves the model alone.
  assign(generation_, generation_ + 1);
  if (shotTask_) shotTask_->cancel();
  shotTask_.reset();
  if (listingTask_) listingTask_->cancel();
  listingTask_.reset();
  setStage(Stage::cancelled());
  assign(pendingTarget_, std::optional<ScreenshotTarget>());
  releaseFrozenPixels();
}

void CaptureBarModel::dismiss() {
  // A late call from the interface, after the bar has been opened again, must not hide it.
  if (stage_.isActive()) return;
  setStage(Stage::hidden());
}

bool CaptureBarModel::select(CaptureEntry entry) {
  if (!stage_.is<Stage::Selecting>() && !stage_.is<Stage::Presented>()) return false;
  if (entry.isRecording()) {
    if (!recordingLauncher_) {
      // The replacement is also what gets saved below, so a stored record entry is overwritten
      // once the bar is used without a recording launcher.
      entry = CaptureEntry::shot(ShotMode::area);
    } else if (presentedActivity_ == CaptureActivity::series) {
      return false;
    }
  }
  CaptureOptions options = options_;
  options.entry = entry;
  setOptions(options);
  change(area_, [](AreaSelection& area) { area.pointerUp(); });
  change(windows_, [](WindowPicker& windows) { windows.pointerLeft(); });
  // With one display there is nothing to point at, so it is highlighted at once and canConfirm()
  // holds. With two, the highlight is cleared until one is picked.
  const bool onlyDisplay = entry.selection() == CaptureEntry::Selection::display && layout_.displays.size() == 1;
  assign(highlightedDisplay_, onlyDisplay ? std::optional<DisplayID>(layout_.displays.front().id) : std::nullopt);
  setStage(Stage::selecting(entry));
  freezePixelsIfNeeded();
  refreshMagnifier();
  return true;
}

void CaptureBarModel::refreshMagnifier() {
  std::optional<MagnifiedPixels> pixels;
  // When one of these conditions fails, pixels stays empty and the assignment below clears what
  // the magnifier showed before.
  if (pixelsAreFrozen_ && pixelReader_ && selects(CaptureEntry::Selection::area)) {
    if (const auto magnifier = area_.magnifier()) pixels = pixelReader_->pixels(*magnifier);
  }
  assign(magnifierPixels_, std::move(pixels));
}

Task<void> CaptureBarModel::requestScreenRecording() { return askForScreenRecording(weak_from_this(), true); }

Task<void> CaptureBarModel::recheckScreenRecording() { return askForScreenRecording(weak_from_this(), false); }

Task<void> CaptureBarModel::askForScreenRecording(std::weak_ptr<CaptureBarModel> model, bool request) {
  std::int64_t generation = 0;
  std::shared_ptr<ScreenRecordingPermitting> permission;
  {
    // The strong reference ends with this block, so the model is not kept alive while the person
    // answers. The permission object is held separately because the call needs it until it
    // finishes.
    const auto self = model.lock();
    if (!self || !self->stage_.is<Stage::ExplainingScreenRecording>()) co_return;
    generation = self->generation_;
    permission = self->permission_;
  }
  Task<bool> asking = request ? permission->requestScreenRecording() : permission->isScreenRecordingAllowed();
  const bool allowed = co_await std::move(asking);
  const auto self = model.lock();
  if (!self || self->generation_ != generation || !self->stage_.is<Stage::ExplainingScreenRecording>()) co_return;
  // A grant continues the same presentation without raising the generation. A refused request
  // shows the notice with its flag set to true; a recheck that finds no permission leaves the
  // notice as it is.
  if (allowed) {
    self->setStage(Stage::presented());
    self->startListingWindows();
    self->select(self->options_.entry);
  } else if (request) {
    self->setStage(Stage::explainingScreenRecording(true));
  }
}

void CaptureBarModel::setStage(Stage stage) {
  if (stage_ == stage) return;
  stage_ = std::move(stage);
  observers_.notify();
  // Observers have already been told at this point; only stageObserver waits for the batch to
  // close.
  if (stageChangeDepth_ > 0) {
    stageChangePending_ = true;
  } else if (stageObserver) {
    stageObserver();
  }
}

CaptureEntry CaptureBarModel::currentEntry() const { return stage_.selectedEntry().value_or(options_.entry); }

bool CaptureBarModel::selects(CaptureEntry::Selection selection) const {
  const auto entry = stage_.selectedEntry();
  return entry && entry->selection() == selection;
}

void CaptureBarModel::startListingWindows() {
  // After a permission grant the generation is unchanged, so only cancellation tells the earlier
  // listing from the new one.
  if (listingTask_) listingTask_->cancel();
  listingHasEnded_ = false;
  listingTask_ = spawn(main_, listWindows(weak_from_this(), windowLister_, generation_));
}

Task<void> CaptureBarModel::listWindows(std::weak_ptr<CaptureBarModel> model, std::shared_ptr<WindowListing> lister,
                                        std::int64_t generation) {
  auto listed = co_await lister->listWindows();
  const auto self = model.lock();
  // A cancelled listing was replaced by a newer one.
  if (!self || self->generation_ != generation || !self->stage_.isActive() || isCancelled()) co_return;
  self->windowsListed(std::move(listed));
}

void CaptureBarModel::windowsListed(Expected<std::vector<ListedWindow>, WindowListingError> listed) {
  // Returns before listingHasEnded_ is set, so no freeze starts without the permission. After
  // other errors the listing counts as ended, windowsAreListed_ stays false and the freeze may
  // still go ahead.
  if (!listed && listed.error().kind == WindowListingError::Kind::screenRecordingNotAllowed) {
    explainScreenRecording();
    return;
  }
  if (listed) {
    change(windows_, [&](WindowPicker& windows) { windows.replace(std::move(*listed), layout_); });
    assign(windowsAreListed_, true);
  }
  listingHasEnded_ = true;
  freezePixelsIfNeeded();
}

void CaptureBarModel::freezePixelsIfNeeded() {
  // Called both when an entry is selected and when the listing ends, so whichever comes last
  // starts the freeze. The task handle and the frozen flag keep it to one at a time and one per
  // presentation.
  if (!pixelReader_ || pixelsAreFrozen_ || freezeTask_ || !listingHasEnded_ ||
      !selects(CaptureEntry::Selection::area)) {
    return;
  }
  freezeTask_ = spawn(main_, freezePixels(weak_from_this(), pixelReader_, layout_.displays, generation_));
}

Task<void> CaptureBarModel::freezePixels(std::weak_ptr<CaptureBarModel> model,
                                         std::shared_ptr<ScreenPixelReading> reader,
                                         std::vector<DisplayDescription> displays, std::int64_t generation) {
  Task<void> freezing = reader->freeze(std::move(displays));
  co_await std::move(freezing);
  const auto self = model.lock();
  if (!self) co_return;
  // The handle is cleared only here: in a later generation freezeTask_ may belong to a newer
  // freeze. The stills are kept even if the entry has changed meanwhile, ready for a return to an
  // area entry.
  if (self->generation_ == generation && self->stage_.isActive()) {
    self->freezeTask_.reset();
    self->pixelsAreFrozen_ = true;
    self->refreshMagnifier();
  } else if (!self->pixelsAreFrozen_ && !self->freezeTask_) {
    // The presentation it was made for is over, and no newer freeze holds or makes stills.
    reader->discard();
  }
}

void CaptureBarModel::releaseFrozenPixels() {
  if (freezeTask_) freezeTask_->cancel();
  freezeTask_.reset();
  // A freeze still under way has set neither value, so nothing is discarded here for it;
  // freezePixels() does that itself when it resumes. This relies on callers raising the generation
  // first.
  if ((pixelsAreFrozen_ || magnifierPixels_) && pixelReader_) pixelReader_->discard();
  pixelsAreFrozen_ = false;
  assign(magnifierPixels_, std::optional<MagnifiedPixels>());
}

// The listing can report the missing permission while a countdown is running, so the shot is
// stopped too. The generation stays, as the bar remains open on the notice.
void CaptureBarModel::explainScreenRecording() {
  if (shotTask_) shotTask_->cancel();
  shotTask_.reset();
  assign(pendingTarget_, std::optional<ScreenshotTarget>());
  setStage(Stage::explainingScreenRecording(false));
}

}  // namespace quorvel
