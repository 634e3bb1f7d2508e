#pragma once
// The row under an opened recording's video: play and pause, the time, the position slider (with the
// hit timeline just above it when the recording was opened from a timed hit) and the duration. It only
// reads and drives the recording's detail model: the person's moves of the slider seek, the model's
// updates of the time never do. Space plays and pauses unless the library window's keyboard route gives
// the keys to the search field. Everything is disabled while playback failed.
#include <memory>
#include <vector>

#include <QWidget>

#include "ProductUI/Models/Detail/LibraryRecordingDetailModel.h"
#include "ProductUI/Widgets/Library/LibraryKeysRoute.h"

class QLabel;
class QShortcut;
class QSlider;
class QToolButton;

namespace quorvel {

class LibraryHitTimelineView;

class LibraryTransportView final : public QWidget {
 public:
  // The slider counts milliseconds up to this length; longer recordings end there.
  static constexpr double longestSeconds = 359999;

  LibraryTransportView(std::shared_ptr<LibraryRecordingDetailModel> model, LibraryKeysFocus::RouteSource route,
                       QWidget* parent = nullptr);
  ~LibraryTransportView() override;

  // Call when the keyboard route may have changed.
  void routeChanged();

  QToolButton* playButton() const { return play_; }
  QSlider* slider() const { return slider_; }
  QLabel* timeLabel() const { return time_; }
  QLabel* durationLabel() const { return duration_; }
  QShortcut* spaceShortcut() const { return space_; }
  // Present only while the model has hit seconds.
  LibraryHitTimelineView* timeline() const;

 private:
  void updatePlaying();
  void updatePosition();
  void updateTimeline();
  void updateEnabled();
  void seekToSlider();

  std::shared_ptr<LibraryRecordingDetailModel> model_;
  LibraryKeysFocus::RouteSource route_;
  QToolButton* play_ = nullptr;
  QLabel* time_ = nullptr;
  QSlider* slider_ = nullptr;
  QLabel* duration_ = nullptr;
  LibraryHitTimelineView* timeline_ = nullptr;
  QShortcut* space_ = nullptr;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
