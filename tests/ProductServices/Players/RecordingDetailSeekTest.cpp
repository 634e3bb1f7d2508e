// The ways a person seeks in an opened recording, through the recording's detail as the library window
// shows it, on the real player and a real movie with sound: a click on the position slider, an arrow key,
// a click on a transcript line and a drag of the slider's handle, each while paused, playing and after the
// end. The picture and the clock land at the place sought and the state is kept; playing, the clock moves
// on from there and the sound goes on.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../ProductUI/Models/Detail/DetailDoubles.h"
#include "../ProductUI/Models/LibrarySamples.h"
#include "EventLoopWaits.h"
#include "Export/Engine/ExportTestMovie.h"
#include "Players/ShownIndex.h"
#include "Players/SinkTone.h"
#include "ProductServices/Players/LiveLibraryPlayer.h"
#include "ProductUI/LibraryDetail/LibraryPlayerView.h"
#include "ProductUI/LibraryDetail/LibraryRecordingDetailView.h"
#include "ProductUI/LibraryDetail/LibraryTranscriptListView.h"
#include "ProductUI/LibraryDetail/LibraryTransportView.h"
#include "ProductUI/Models/Doubles/FakeLibraryItemTexts.h"
#include "ProductUI/Models/Doubles/FakeLibraryReadingRetrier.h"
#include "ProductUI/Models/Doubles/FakeLibraryTextSaver.h"
#include "ProductUI/Thumbnails/Doubles/LibraryThumbnailCacheSample.h"
#include "QuorvelCore/Concurrency/MainExecutor.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/OffscreenApplication.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

constexpr int movieRate = 30;
constexpr int movieFrames = 240;
constexpr double toneFrequency = 1250;
// One word every two seconds, each a line of its own.
const std::vector<double> wordStarts{1, 3, 5, 7};

enum class Way { sliderClick, arrowKey, transcriptLine, drag };
enum class SeekState { paused, playing, ended };

std::string nameOf(Way way, SeekState state) {
  const char* ways[] = {"slider click", "arrow key", "transcript line", "drag"};
  const char* states[] = {"paused", "playing", "ended"};
  return std::string(ways[static_cast<int>(way)]) + " while " + states[static_cast<int>(state)];
}

int frameAt(double seconds) { return static_cast<int>(std::floor(seconds * movieRate + 1e-6)); }

class RecordingDetailSeekTest : public ::testing::Test {
 protected:
  RecordingDetailSeekTest() {
    testing::ExportTestMovie written;
    written.frameCount = movieFrames;
    written.framesPerSecond = movieRate;
    written.tones = {testing::ExportTestTone{"Computer", toneFrequency, 0.4}};
    testing::writeExportTestMovie(movie_, written);
  }

  std::unique_ptr<QApplication> app_ = testing::offscreenApplication("ProductServicesTests");
  MainExecutor main_;
  testing::TemporaryFolder folder_;
  fs::path movie_ = folder_ / "Recording.mov";
};

LibraryItem recordingItem(const fs::path& movie) {
  LibraryItem item = samples::item(1, LibraryItemKind::recording);
  item.fileURL = movie;
  item.durationSeconds = static_cast<double>(movieFrames) / movieRate;
  item.pixelWidth = 64;
  item.pixelHeight = 48;
  item.indexing.transcript = IndexingState::done;
  return item;
}

// The recording's detail model over `player`, with its transcript, made as the library window makes it.
std::shared_ptr<LibraryRecordingDetailModel> recordingModel(Executor& main, const LibraryItem& item,
                                                            std::shared_ptr<LibraryPlayback> player) {
  std::vector<TranscriptWord> words;
  for (const double start : wordStarts) words.push_back({"w" + std::to_string(words.size()), start, 0.3});
  const auto texts = std::make_shared<FakeLibraryItemTexts>();
  texts->set(LibraryItemTexts{std::nullopt, Transcript{std::move(words), "en"}, std::nullopt, std::nullopt}, item.id);
  return LibraryRecordingDetailModel::make(
      main, item, std::nullopt, texts, std::make_shared<FakeLibraryReadingRetrier>(), std::move(player),
      std::make_shared<samples::CollectingPasteboard>(),
      std::make_shared<FakeLibraryTextSaver>(main, LibraryTextSaveOutcome::saved), nullptr,
      {"Transcript", "Screen text", [](const std::string& name, LibraryRecordingPane) { return name; }}, false);
}

// An opened recording's detail view over the real player, made as the library window makes it.
struct OpenedRecording {
  OpenedRecording(MainExecutor& main, const fs::path& movie) {
    const LibraryItem item = recordingItem(movie);
    model = recordingModel(main, item, player);
    view = std::make_unique<LibraryRecordingDetailView>(
        model, item, LibraryDetailContext{&main, &main, libraryThumbnailCacheSample({}), Calendar{"UTC"}, nullptr});
    view->resize(1100, 560);
    view->show();
    playingChanges = model->isPlaying().observe([this] { playingTold.push_back(model->isPlaying().get()); });
  }
  ~OpenedRecording() {
    playingChanges = {};
    view.reset();
    model->stop();
    QApplication::processEvents();
  }

  int shown() const { return testing::shownIndex(*view->player()); }
  bool shows(int frame) const {
    return testing::processEventsUntil([&] {
      const int now = shown();
      return now >= 0 && std::abs(now - frame) <= 1;
    });
  }
  bool clockAt(double seconds) const {
    return testing::processEventsUntil([&] { return std::abs(model->time().get() - seconds) < 1e-6; });
  }

  std::shared_ptr<LiveLibraryPlayer> player = std::make_shared<LiveLibraryPlayer>();
  std::shared_ptr<LibraryRecordingDetailModel> model;
  std::unique_ptr<LibraryRecordingDetailView> view;
  std::vector<bool> playingTold;
  Observers::Token playingChanges;
};

// Where on the slider a moment lies, in the slider's coordinates.
QPoint sliderPoint(const QSlider& slider, double seconds) {
  QStyleOptionSlider option;
  option.initFrom(&slider);
  option.orientation = slider.orientation();
  option.minimum = slider.minimum();
  option.maximum = slider.maximum();
  const QRect groove = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
  const QRect handle = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
  const int span = groove.width() - handle.width();
  const int along = QStyle::sliderPositionFromValue(slider.minimum(), slider.maximum(),
                                                    static_cast<int>(std::lround(seconds * 1000)), span);
  return {groove.x() + handle.width() / 2 + along, slider.height() / 2};
}

// Seeks toward `target` the way a person does and answers the place sought: where the slider put it,
// five seconds from the clock for an arrow, the start of the line clicked.
double seekTheWay(OpenedRecording& opened, Way way, double target) {
  QSlider* slider = opened.view->transport()->slider();
  std::optional<double> fromSlider;
  const QMetaObject::Connection reading =
      QObject::connect(slider, &QSlider::actionTriggered, [&] { fromSlider = slider->sliderPosition() / 1000.0; });
  std::optional<double> sought;
  switch (way) {
    case Way::sliderClick:
      QTest::mouseClick(slider, Qt::LeftButton, {}, sliderPoint(*slider, target));
      sought = fromSlider;
      break;
    case Way::arrowKey: {
      const bool forward = target > opened.model->time().get();
      sought = opened.model->time().get() + (forward ? 5 : -5);
      QTest::keyClick(opened.view->list(), forward ? Qt::Key_Right : Qt::Key_Left);
      break;
    }
    case Way::transcriptLine: {
      const auto line =
          static_cast<std::size_t>(std::find(wordStarts.begin(), wordStarts.end(), target) - wordStarts.begin());
      LibraryTranscriptListView* list = opened.view->list();
      const QRect row = list->rowRect(line);
      for (int x = row.left(); x < row.right() && !sought; ++x) {
        const QPoint point(x, row.center().y());
        if (list->wordAt(point) == line) {
          QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
          sought = target;
        }
      }
      break;
    }
    case Way::drag: {
      const QPoint start = sliderPoint(*slider, slider->value() / 1000.0);
      QTest::mousePress(slider, Qt::LeftButton, {}, start);
      for (const double step : {0.25, 0.5, 0.75, 1.0}) {
        const QPoint to = start + (sliderPoint(*slider, target) - start) * step;
        QMouseEvent move(QEvent::MouseMove, to, slider->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(slider, &move);
        QApplication::processEvents();
      }
      sought = fromSlider;
      QTest::mouseRelease(slider, Qt::LeftButton, {}, sliderPoint(*slider, target));
      break;
    }
  }
  QObject::disconnect(reading);
  EXPECT_TRUE(sought.has_value()) << "nothing was sought";
  return sought.value_or(-1);
}

TEST_F(RecordingDetailSeekTest, EveryWayOfSeekingLandsThePictureAndTheClockAndKeepsTheState) {
  for (const SeekState state : {SeekState::paused, SeekState::playing, SeekState::ended}) {
    for (const Way way : {Way::sliderClick, Way::arrowKey, Way::transcriptLine, Way::drag}) {
      SCOPED_TRACE(nameOf(way, state));
      OpenedRecording opened(main_, movie_);
      ASSERT_TRUE(opened.shows(0)) << "the first picture once the movie is open";
      ASSERT_TRUE(testing::processEventsUntil([&] {
        return opened.view->list() && opened.view->list()->rows().count() == wordStarts.size();
      })) << "the transcript's lines";
      ASSERT_TRUE(testing::processEventsUntil([&] {
        return opened.view->list() && opened.view->list()->rows().count() == wordStarts.size();
      })) << "the transcript's lines";
      const QToolButton* play = opened.view->transport()->playButton();
      const QString restingButton = play->text();
      const auto toggle = [&] { QTest::mouseClick(opened.view->transport()->playButton(), Qt::LeftButton); };
      const auto playingIs = [&](bool on) {
        return testing::processEventsUntil([&] { return opened.model->isPlaying().get() == on; });
      };

      double target = 5;
      if (state == SeekState::paused) {
        opened.model->seek(1);
        ASSERT_TRUE(opened.clockAt(1));
        ASSERT_TRUE(opened.shows(frameAt(1)));
      } else if (state == SeekState::playing) {
        toggle();
        ASSERT_TRUE(playingIs(true));
        ASSERT_TRUE(testing::processEventsUntil([&] { return opened.model->time().get() > 0.3; }));
      } else {
        opened.model->seek(7.5);
        ASSERT_TRUE(opened.clockAt(7.5));
        toggle();
        ASSERT_TRUE(playingIs(true));
        ASSERT_TRUE(playingIs(false)) << "the play never ended";
        // From the end an arrow goes back.
        target = 3;
      }
      const QString buttonBefore = play->text();
      const std::size_t toldBefore = opened.playingTold.size();
      std::optional<testing::SinkTone> heard;
      if (state == SeekState::playing) heard.emplace(toneFrequency);

      const double sought = seekTheWay(opened, way, target);
      ASSERT_GE(sought, 0);
      ASSERT_NEAR(sought, target, way == Way::arrowKey ? 1.5 : 0.1) << "the way did not seek near the place";

      if (state != SeekState::playing) {
        EXPECT_TRUE(opened.clockAt(sought)) << "the clock at the place sought";
        EXPECT_TRUE(opened.shows(frameAt(sought))) << "the picture at the place sought, " << opened.shown();
        EXPECT_FALSE(opened.model->isPlaying().get());
        EXPECT_EQ(play->text(), restingButton);
        toggle();
        ASSERT_TRUE(playingIs(true));
        ASSERT_TRUE(testing::processEventsUntil([&] { return opened.model->time().get() > sought; }));
        EXPECT_LT(opened.model->time().get(), sought + 1) << "played from the place sought";
      } else {
        ASSERT_TRUE(testing::processEventsUntil([&] {
          const double now = opened.model->time().get();
          return now >= sought && now < sought + 1;
        })) << "the clock at the place sought";
        // A play that stopped ends the wait as well: the clock would never move on.
        ASSERT_TRUE(testing::processEventsUntil(
            [&] { return opened.model->time().get() > sought + 0.3 || !opened.model->isPlaying().get(); }));
        ASSERT_TRUE(opened.model->isPlaying().get()) << "the seek stopped the play";
        EXPECT_GT(opened.model->time().get(), sought + 0.3) << "the clock moves on from the place sought";
        EXPECT_LT(opened.model->time().get(), sought + 1.5);
        const int shownThen = opened.shown();
        EXPECT_GE(shownThen, frameAt(sought)) << "the picture plays on from the place sought";
        EXPECT_LT(shownThen, frameAt(sought + 1.5));
        EXPECT_EQ(play->text(), buttonBefore) << "the button still offers to pause";
        const std::vector<bool> told(opened.playingTold.begin() + static_cast<std::ptrdiff_t>(toldBefore),
                                     opened.playingTold.end());
        EXPECT_EQ(std::count(told.begin(), told.end(), false), 0) << "the seek stopped the play";
        const std::vector<double> peaks = heard->peaksFrom(heard->afterNow());
        ASSERT_FALSE(peaks.empty());
        EXPECT_GT(*std::max_element(peaks.begin(), peaks.end()), 0.1) << "the tone after the seek";
      }
    }
  }
}


// The ways a playing recording is sent to its end: one arrow with under five seconds left, a click at the
// slider's right end, a quick burst of arrows running past the end. Each ends the play as playing it out
// does: the button offers Play, and Play starts from the beginning.
TEST_F(RecordingDetailSeekTest, ASeekToTheEndWhilePlayingEndsThePlay) {
  enum class ToTheEnd { arrow, sliderEnd, burst };
  const double length = static_cast<double>(movieFrames) / movieRate;
  for (const ToTheEnd way : {ToTheEnd::arrow, ToTheEnd::sliderEnd, ToTheEnd::burst}) {
    const char* names[] = {"one arrow", "the slider's end", "a burst of arrows"};
    SCOPED_TRACE(names[static_cast<int>(way)]);
    OpenedRecording opened(main_, movie_);
    ASSERT_TRUE(opened.shows(0)) << "the first picture once the movie is open";
    const QToolButton* play = opened.view->transport()->playButton();
    const QString offersPlay = play->text();
    const auto toggle = [&] { QTest::mouseClick(opened.view->transport()->playButton(), Qt::LeftButton); };
    const double from = way == ToTheEnd::arrow ? 4 : 1;
    opened.model->seek(from);
    ASSERT_TRUE(opened.clockAt(from));
    toggle();
    ASSERT_TRUE(testing::processEventsUntil([&] { return opened.model->time().get() > from + 0.2; }))
        << "the play never started";

    QSlider* slider = opened.view->transport()->slider();
    switch (way) {
      case ToTheEnd::arrow:
        QTest::keyClick(opened.view->list(), Qt::Key_Right);
        break;
      case ToTheEnd::sliderEnd:
        QTest::mouseClick(slider, Qt::LeftButton, {}, sliderPoint(*slider, length));
        break;
      case ToTheEnd::burst:
        for (int arrow = 0; arrow < 4; ++arrow) {
          QTest::keyClick(opened.view->list(), Qt::Key_Right);
          QApplication::processEvents();
        }
        break;
    }
    EXPECT_TRUE(testing::processEventsUntil([&] { return !opened.model->isPlaying().get(); }))
        << "the play did not end";
    EXPECT_TRUE(opened.clockAt(length)) << "the clock at the end";
    EXPECT_TRUE(opened.shows(movieFrames - 1)) << "the last picture, " << opened.shown();
    EXPECT_EQ(play->text(), offersPlay) << "the button offers Play";

    toggle();
    ASSERT_TRUE(testing::processEventsUntil([&] {
      const double now = opened.model->time().get();
      return opened.model->isPlaying().get() && now > 0.2 && now < 1;
    })) << "Play did not start from the beginning";
    EXPECT_LT(opened.shown(), frameAt(1.5)) << "the picture plays from the beginning";
  }
}

// The player's times reach the detail through a stream that the detail reads on its next turn: a time told
// just before an arrow and read after it must not put the clock back, or the next arrow counts from there
// and a step of the burst is lost. The detail here reads only when the test runs its executor.
TEST_F(RecordingDetailSeekTest, ATimeToldBeforeASkipAndReadAfterItLeavesTheClockAtThePlaceSought) {
  ManualExecutor detail;
  const auto player = std::make_shared<LiveLibraryPlayer>();
  player->makePictureLayer();
  const std::shared_ptr<LibraryRecordingDetailModel> model = recordingModel(detail, recordingItem(movie_), player);
  spawn(detail, model->start());
  detail.runUntilIdle();
  // A second reader of the same player, read as it comes, tells when a time was told.
  AsyncStream<LibraryPlaybackEvent> told = player->events();
  ManualExecutor reading;
  std::vector<LibraryPlaybackEvent> seen;
  // Named, so that the coroutine's captures outlive the statement that starts it.
  const auto readTold = [&]() -> Task<void> {
    while (true) {
      const std::optional<LibraryPlaybackEvent> event = co_await told.next();
      if (!event) co_return;
      seen.push_back(*event);
    }
  };
  TaskHandle<void> reader = spawn(reading, readTold());
  const auto timeTold = [&](const std::function<bool(double)>& test) {
    return testing::processEventsUntil([&] {
      reading.runUntilIdle();
      return std::any_of(seen.begin(), seen.end(), [&](const LibraryPlaybackEvent& event) {
        return event.kind == LibraryPlaybackEvent::Kind::time && test(event.seconds);
      });
    });
  };
  model->togglePlay();
  ASSERT_TRUE(timeTold([](double seconds) { return seconds > 0.3; }));

  for (int skip = 0; skip < 2; ++skip) {
    detail.runUntilIdle();
    const double from = model->time().get();
    seen.clear();
    ASSERT_TRUE(timeTold([from](double seconds) { return seconds > from; }))
        << "a time told that the detail has not read yet";
    model->skip(true);
    detail.runUntilIdle();
    EXPECT_DOUBLE_EQ(model->time().get(), from + LibraryRecordingDetailModel::skipSeconds) << "skip " << skip;
    // Back near the start for the next one.
    model->seek(0.5);
  }
  model->stop();
  detail.runUntilIdle();
  reader.cancel();
  reading.runUntilIdle();
}

}  // namespace
}  // namespace quorvel
