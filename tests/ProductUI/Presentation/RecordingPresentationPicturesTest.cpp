// Draws every kind of recording notice, the controls and the chip in each phase, and the Recording menu
// in each state, in light and dark appearance, and writes one PNG each under the build tree
// (recording-presentation/<appearance>/<name>.png), for a person to look at.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include <memory>
#include <string>
#include <utility>

#include "ProductUI/Models/Doubles/FakeRecordingControls.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Models/Recording/RecordingMenuModel.h"
#include "ProductUI/Presentation/RecordingCommands.h"
#include "ProductUI/Presentation/RecordingControlsView.h"
#include "ProductUI/Presentation/RecordingMenuBarMark.h"
#include "ProductUI/Presentation/RecordingNoticeView.h"
#include "ProductUI/Presentation/RecordingStatusItem.h"
#include "ProductUI/Presentation/StatusChip.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Support/AppearancePictures.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

// Compares nothing: it only has to run through, and the pictures are judged by eye.
TEST(RecordingPresentationPictures, AreWrittenInLightAndDark) {
  ManualAppearanceSource source;
  // Ties the palette to the source that the pictures helper is given below, so that a change of
  // appearance reaches the colours the widgets draw with.
  Palette::follow(source);
  ManualExecutor main;
  // The first part of each pair becomes part of a file name, so it has to be unique within its
  // list; a repeated name would overwrite an earlier picture.
  const std::pair<const char*, RecordingNotice> notices[] = {
      {"consent", RecordingNotice::consentReminder()},
      {"microphone", RecordingNotice::microphoneExplanation()},
      {"microphone-off", RecordingNotice::microphoneRefused()},
      {"protected", RecordingNotice::ended(RecordingMessage::stoppedForProtectedContent(42, true))},
      {"full-disk", RecordingNotice::ended(RecordingMessage::stoppedForFullDisk(true))},
      {"refused-full-disk", RecordingNotice::ended(RecordingMessage::refusedForFullDisk())},
      {"failed-while-recording",
       RecordingNotice::ended(RecordingMessage::failed(RecordingFailure::captureEnded, true))},
      {"failed-to-start", RecordingNotice::ended(RecordingMessage::failed(RecordingFailure::windowGone, false))},
      {"recovered-one", RecordingNotice::recovered(RecordingMessage::recovered(1))},
      {"recovered-several", RecordingNotice::recovered(RecordingMessage::recovered(3))},
  };
  // A copy of its own, because the blank picture has to be added to the silent microphone to get
  // both warning notes into one picture.
  RecordingState blankSilent = FakeRecordingControls::recordingWithSilentMicrophone(12);
  blankSilent.progress->pictureIsBlank = true;
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds, so the paused pictures also show how a clock
  // past the hour fits. Idle is included for the controls and the menu without a recording.
  const std::pair<const char*, RecordingState> phases[] = {
      {"starting", RecordingState::starting(RecordingMode::screen)},
      {"recording", FakeRecordingControls::recording(65)},
      {"recording-warnings", blankSilent},
      {"paused", FakeRecordingControls::paused(3725)},
      {"finishing", FakeRecordingControls::finishing(65)},
      {"idle", RecordingState::idle()},
  };
  testing::AppearancePictures pictures{source, "recording-presentation"};
  // The widgets are built inside the callback, so each appearance gets new ones and nothing drawn
  // in the other appearance is carried over.
  pictures.forEach([&] {
    for (const auto& [name, notice] : notices) {
      // Nobody answers the notice here, so it needs no callback.
      RecordingNoticeView view(notice, "Quorvel", nullptr);
      pictures.saveShown(view, std::string("notice-") + name);
    }
    for (const auto& [name, state] : phases) {
      // One fake feeds both the controls and the menu, so the pictures of a phase agree with each
      // other.
      const auto controls = std::make_shared<FakeRecordingControls>(state);
      RecordingControlsView view(main, controls);
      pictures.saveShown(view, std::string("controls-") + name);
      // A state without an indicator gets no chip picture, while its controls and menu are still
      // drawn.
      if (const auto indicator = RecordingIndicator::from(state)) {
        StatusChip chip(nullptr);
        chip.update(RecordingStatusItem::look(*indicator, RecordingMenuBarMark::image()));
        pictures.saveShown(chip, std::string("chip-") + name);
      }
      auto model = std::make_shared<RecordingMenuModel>();
      // The model follows the recording before the commands are built, so the menu is drawn with
      // the items of this phase.
      model->follow(controls);
      RecordingCommands menu(main, model);
      // The prefix keeps the pictures of one phase apart: recording gives controls-recording,
      // chip-recording and menu-recording.
      pictures.saveShown(menu, std::string("menu-") + name);
    }
  });
}

}  // namespace
}  // namespace quorvel
