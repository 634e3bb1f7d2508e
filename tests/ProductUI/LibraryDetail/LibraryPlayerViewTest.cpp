// The video area of an opened recording: what it shows by playback and failure, and its picture hosts.
#include "ProductUI/LibraryDetail/LibraryPlayerView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

#include <string>
#include <thread>
#include <vector>

#include "PicturedPlayback.h"
#include "ProductUI/Widgets/Library/VideoFrameView.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Support/Eventually.h"

namespace quorvel {
namespace {

class LibraryPlayerViewTest : public ::testing::Test {
 protected:
  ManualExecutor main;
  std::shared_ptr<FakeLibraryPlayback> plain = FakeLibraryPlayback::make(main, 60, true);
  std::shared_ptr<samples::PicturedPlayback> pictured = std::make_shared<samples::PicturedPlayback>(plain);
  LibraryThumbnail poster{QImage(160, 90, QImage::Format_ARGB32_Premultiplied), std::nullopt};
};

TEST_F(LibraryPlayerViewTest, AFailureWinsThenThePictureThenThePosterThenTheSymbol) {
  struct Case {
    bool picturing;
    bool failed;
    bool withPoster;
    LibraryPlayerView::Shows shows;
  };
  for (const auto& [picturing, failed, withPoster, shows] :
       std::vector<Case>{{true, true, true, LibraryPlayerView::Shows::failure},
                         {true, false, true, LibraryPlayerView::Shows::picture},
                         {false, false, true, LibraryPlayerView::Shows::poster},
                         {false, false, false, LibraryPlayerView::Shows::symbol},
                         {false, true, false, LibraryPlayerView::Shows::failure}}) {
    std::shared_ptr<LibraryPlayback> playback = picturing ? std::shared_ptr<LibraryPlayback>(pictured) : plain;
    LibraryPlayerView view(playback, failed, withPoster ? std::optional(poster) : std::nullopt, "Meeting");
    EXPECT_EQ(view.shows(), shows) << picturing << failed << withPoster;
    EXPECT_EQ(view.host() != nullptr, shows == LibraryPlayerView::Shows::picture);
    EXPECT_EQ(view.accessibleName().isEmpty(),
              shows == LibraryPlayerView::Shows::symbol || shows == LibraryPlayerView::Shows::failure)
        << "the symbol is not spoken";
  }
}

TEST_F(LibraryPlayerViewTest, OfTwoHostsOnlyTheLaterPaints) {
  LibraryPlayerView first(pictured, false, std::nullopt, "Meeting");
  LibraryPlayerView second(pictured, false, std::nullopt, "Meeting");
  pictured->push(QSize(32, 18), Qt::red);
  EXPECT_TRUE(first.host()->frame().isNull());
  ASSERT_FALSE(second.host()->frame().isNull());
  EXPECT_EQ(second.host()->frame().pixelColor(4, 4), QColor(Qt::red));

  // A failure and a recovery make the first a new host, which takes the picture back.
  first.setFailed(true);
  EXPECT_EQ(first.host(), nullptr);
  first.setFailed(false);
  pictured->push(QSize(32, 18), Qt::blue);
  EXPECT_EQ(first.host()->frame().pixelColor(4, 4), QColor(Qt::blue));
  EXPECT_TRUE(second.host()->frame().isNull());
  EXPECT_EQ(pictured->layersAsked, 3);
}

TEST_F(LibraryPlayerViewTest, TheFrameIsFittedAndCentredAtEveryResize) {
  VideoFrameView view;
  view.resize(400, 100);
  view.install(&pictured->sink);
  pictured->push(QSize(160, 90), Qt::green);
  EXPECT_EQ(view.pictureRect(), QRectF(200 - 88.8888888888889, 0, 177.777777777778, 100));
  view.resize(160, 400);
  EXPECT_EQ(view.pictureRect(), QRectF(0, 155, 160, 90));
  QImage painted(view.size(), QImage::Format_ARGB32_Premultiplied);
  painted.fill(Qt::white);
  view.render(&painted);
  EXPECT_EQ(painted.pixelColor(80, 200), QColor(Qt::green));
  EXPECT_NE(painted.pixelColor(80, 100), QColor(Qt::green)) << "above the fitted frame";
}

// The colours of the frames a view held, one name for each new one, looked at before every event the
// view receives.
class TakenFrames final : public QObject {
 public:
  explicit TakenFrames(VideoFrameView& view) : view_(view) { view.installEventFilter(this); }

  const std::vector<std::string>& colors() {
    look();
    return colors_;
  }

 protected:
  bool eventFilter(QObject*, QEvent*) override {
    look();
    return false;
  }

 private:
  void look() {
    if (view_.frame().isNull()) return;
    const std::string now = view_.frame().pixelColor(0, 0).name().toStdString();
    if (colors_.empty() || colors_.back() != now) colors_.push_back(now);
  }

  VideoFrameView& view_;
  std::vector<std::string> colors_;
};

// A player hands its frames over on a thread of its own. When turning them into pictures takes the
// view's thread longer than they last, as with a large movie, the view must take only the newest of
// those that came meanwhile: converting each in turn, it would fall ever further behind, with keys and
// clicks waiting behind the frames.
TEST_F(LibraryPlayerViewTest, OfTheFramesThatCameWhileTheViewWasBusyItTakesOnlyTheNewest) {
  VideoFrameView view;
  view.install(&pictured->sink);
  TakenFrames taken(view);
  constexpr int frames = 40;
  const auto color = [](int index) { return QColor(6 * index, 0, 255 - 6 * index); };
  // The view's thread does nothing while the player's thread hands over every frame.
  std::thread player([&] {
    for (int index = 1; index <= frames; ++index) pictured->push(QSize(32, 18), color(index));
  });
  player.join();
  ASSERT_TRUE(testing::eventually([&] {
    QCoreApplication::processEvents();
    return !view.frame().isNull() && view.frame().pixelColor(0, 0) == color(frames);
  }));
  EXPECT_EQ(taken.colors(), std::vector{color(frames).name().toStdString()});

  // A frame handed over on the view's own thread is taken at once.
  pictured->push(QSize(32, 18), Qt::green);
  EXPECT_EQ(view.frame().pixelColor(0, 0), QColor(Qt::green));
}

}  // namespace
}  // namespace quorvel
