// The video area of an opened recording: what it shows by playback and failure, and its picture hosts.
#include "ProductUI/LibraryDetail/LibraryPlayerView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

#include "PicturedPlayback.h"
#include "ProductUI/Widgets/Library/VideoFrameView.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

// Builds player views and a bare frame view directly, outside any library window, over a plain
// fake playback and the same fake wrapped so that it can supply pictures. The playback a test
// passes therefore decides whether the view can have a picture host. Frames are pushed by hand and
// read back from the host right away, so no test waits or runs the executor.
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
    // The explicit conversion gives both branches one pointer type; the plain fake then converts
    // to it by itself.
    std::shared_ptr<LibraryPlayback> playback = picturing ? std::shared_ptr<LibraryPlayback>(pictured) : plain;
    LibraryPlayerView view(playback, failed, withPoster ? std::optional(poster) : std::nullopt, "Meeting");
    // The streamed flags name the failing row: picture, no failure and a poster print as 101.
    EXPECT_EQ(view.shows(), shows) << picturing << failed << withPoster;
    // A host exists only while the picture is shown, so the first row, which could picture but has
    // failed, must have none.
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
  // Both views share one playback with one picture, so building the second host takes the picture
  // from the first, which gets no frame at all.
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
  // One layer for each of the two views and one for the recovery; failing asks for none.
  EXPECT_EQ(pictured->layersAsked, 3);
}

TEST_F(LibraryPlayerViewTest, TheFrameIsFittedAndCentredAtEveryResize) {
  VideoFrameView view;
  view.resize(400, 100);
  view.install(&pictured->picture);
  pictured->push(QSize(160, 90), Qt::green);
  // The smaller scale wins: 400/160 is 2.5 and 100/90 is 1.11, so the frame is 177.8 wide and 100
  // high, centred on x 200.
  EXPECT_EQ(view.pictureRect(), QRectF(200 - 88.8888888888889, 0, 177.777777777778, 100));
  view.resize(160, 400);
  // No new frame is pushed. At 160 by 400 the scale is 1, which leaves (400 - 90) / 2 = 155 above
  // the frame.
  EXPECT_EQ(view.pictureRect(), QRectF(0, 155, 160, 90));
  QImage painted(view.size(), QImage::Format_ARGB32_Premultiplied);
  painted.fill(Qt::white);
  view.render(&painted);
  EXPECT_EQ(painted.pixelColor(80, 200), QColor(Qt::green));
  EXPECT_NE(painted.pixelColor(80, 100), QColor(Qt::green)) << "above the fitted frame";
}

}  // namespace
}  // namespace quorvel
