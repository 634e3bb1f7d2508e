// The bar's keyboard: letters choose entries and options, digits choose recordings, arrows aim,
// Return confirms and Escape closes.
#include "CaptureBar/Bar/CaptureBarModel.h"
#include "CaptureBar/Bar/CaptureKeyboard.h"

namespace quorvel {

// Turns one key into calls on the model and answers whether the key was used. Arrows, Escape and
// Return are settled inside the switch; only a character leaves it for the comparisons below,
// which run from the top and stop at the first match. Characters count only while acceptsChoices()
// holds. Changed options go through setOptions(), which also saves them, whereas the series
// interval lives in the model alone and is cleared by present().
bool CaptureBarModel::handle(const CaptureKey& key) {
  switch (key.kind) {
    case CaptureKey::Kind::arrow: {
      const auto entry = stage_.selectedEntry();
      if (!entry) return false;
      const bool forward =
          key.direction == AreaSelection::Direction::right || key.direction == AreaSelection::Direction::down;
      switch (entry->selection()) {
        case CaptureEntry::Selection::window:
          return stepWindow(forward);
        case CaptureEntry::Selection::display:
          return stepDisplay(forward);
        case CaptureEntry::Selection::area:
          // With no rectangle yet, the first arrow only places the middle one; the arrows after it
          // move or resize it.
          if (!area_.rect) return selectMiddleArea();
          nudge(key.direction, key.resize ? AreaSelection::NudgeMode::resize : AreaSelection::NudgeMode::move,
                key.large);
          return true;
      }
      return false;
    }
    case CaptureKey::Kind::escape:
      if (stage_.isActive()) {
        cancel();
        return true;
      }
      if (stage_.is<Stage::Failed>()) {
        setStage(Stage::hidden());
        return true;
      }
      return false;
    case CaptureKey::Kind::confirm:
      if (stage_.is<Stage::Failed>()) {
        setStage(Stage::hidden());
        return true;
      }
      if (!canConfirm()) return false;
      confirm();
      return true;
    case CaptureKey::Kind::character:
      break;
  }

  if (!acceptsChoices()) return false;
  const std::string& typed = key.character;
  for (ShotMode mode : allShotModes) {
    if (typed == CaptureKeyboard::key(mode)) {
      choose(CaptureEntry::shot(mode));
      return true;
    }
  }
  if (typed == CaptureKeyboard::record) {
    // select() refuses a record entry while a series runs, so the key is reported as unused
    // instead of as a toggle that did nothing.
    if (!recordingLauncher_ || presentedActivity_ == CaptureActivity::series) return false;
    toggleRecord();
    return true;
  }
  if (typed == CaptureKeyboard::selfTimer) {
    cycleSelfTimer();
    return true;
  }
  if (typed == CaptureKeyboard::series) {
    // Past this check the key counts as used even if chooseSeries() refuses the interval, because
    // the refusal itself is shown.
    if (!showsSeries()) return false;
    cycleSeries();
    return true;
  }
  CaptureOptions options = options_;
  if (typed == CaptureKeyboard::windowShadow) {
    options.includesWindowShadow = !options.includesWindowShadow;
    setOptions(options);
    return true;
  }
  if (typed == CaptureKeyboard::systemSound || typed == CaptureKeyboard::microphone) {
    if (!recordingLauncher_) return false;
    if (typed == CaptureKeyboard::systemSound) {
      // A toggle between two values: none becomes all, and whatever else is set becomes none.
      options.systemSound = options.systemSound == RecordingIntent::SystemSound::none
                                ? RecordingIntent::SystemSound::all
                                : RecordingIntent::SystemSound::none;
    } else {
      options.microphone = !options.microphone;
    }
    setOptions(options);
    return true;
  }
  const auto entry = stage_.selectedEntry();
  // Asks the stage and not currentEntry(), so a stored record entry is not enough: it must be the
  // one selected now.
  if (!entry || !entry->isRecording()) return false;
  for (RecordMode mode : allRecordModes) {
    if (typed == CaptureKeyboard::key(mode)) {
      choose(CaptureEntry::record(mode));
      return true;
    }
  }
  return false;
}

bool CaptureBarModel::acceptsChoices() const { return stage_.is<Stage::Selecting>() || stage_.is<Stage::Presented>(); }

void CaptureBarModel::toggleRecord() {
  if (!recordingLauncher_ || !acceptsChoices()) return;
  const CaptureEntry entry = currentEntry();
  // Uses select() and not choose(), which would capture at once when the counterpart is a whole
  // display and there is only one.
  select(entry.isRecording() ? CaptureEntry::shot(entry.shotCounterpart())
                             : CaptureEntry::record(entry.recordCounterpart()));
}

void CaptureBarModel::cycleSelfTimer() {
  if (!acceptsChoices()) return;
  CaptureOptions options = options_;
  options.selfTimer = next(options.selfTimer);
  setOptions(options);
}

bool CaptureBarModel::showsSeries() const { return seriesLauncher && !currentEntry().isRecording(); }

void CaptureBarModel::cycleSeries() { chooseSeries(next(seriesInterval_)); }

void CaptureBarModel::chooseSeries(std::optional<SeriesInterval> interval) {
  if (!showsSeries() || !acceptsChoices()) return;
  // Only a real interval can be refused, and the old one then stays. Choosing none always gets
  // past this test, so a series can be switched off.
  if (interval && seriesBlock()) {
    assign(seriesRefusalShown_, true);
    return;
  }
  assign(seriesInterval_, interval);
}

bool CaptureBarModel::showsClosableNotice() const { return stage_.is<Stage::Failed>(); }

}  // namespace quorvel
