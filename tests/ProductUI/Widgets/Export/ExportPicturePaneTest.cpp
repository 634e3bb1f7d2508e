/*
 * Checks which of three things the export window's picture pane shows: the picture its supplier
 * offers, a message once the player has failed, or a film symbol when it has no supplier. The
 * tests swap the supplier's picture, refill pictures with plain colours and send player events.
 * They then look at the pane's content, at the frame it holds and at which view each picture names
 * as its painter.
 */
#include "ProductUI/Widgets/Export/ExportPicturePaneView.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include <algorithm>

#include "Export/Models/ExportWindowModel.h"
#include "ExportViewFixture.h"
#include "ProductUI/Models/ExportWindow/ExportTexts.h"
#include "ProductUI/Widgets/Export/ExportPicturing.h"
#include "ProductUI/Widgets/Library/MoviePicture.h"
#include "ProductUI/Widgets/Library/VideoFrameView.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Look/TokenSymbol.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

// A picture of one colour.
struct FilledPicture {
  FilledPicture() { picture.setSource(&still); }
  void fill(QColor color) {
    QImage image(16, 9, QImage::Format_RGB32);
    image.fill(color);
    still.set(image);
    // The still only holds the image; redraw is what carries it on to the view painting this
    // picture, if there is one.
    picture.redraw();
  }
  // Declared before the picture that is given its address, so it is destroyed after it.
  StillPicture still;
  MoviePicture picture;
};

// Hands out whatever `current` points at, so a test can change the picture under a living pane and
// then call sync.
class SwitchingPicture final : public ExportPicturing {
 public:
  MoviePicture* makePictureLayer() override { return current; }
  MoviePicture* current = nullptr;
};

class ExportPicturePaneTest : public testing::ExportViewFixture {
 protected:
  ExportPicturePaneTest() {
    picture->current = &first.picture;
    show(ExportSample::plainSource(), ExportFormat::mp4);
  }

  // Without a frame it answers an invalid colour, which equals none of the expected ones, so a
  // missing frame fails the comparison instead of reading a pixel of a null image.
  static QColor centre(const VideoFrameView& view) {
    return view.frame().isNull() ? QColor()
                                 : view.frame().pixelColor(view.frame().width() / 2, view.frame().height() / 2);
  }

  FilledPicture first;
  FilledPicture second;
  std::shared_ptr<SwitchingPicture> picture = std::make_shared<SwitchingPicture>();
};

TEST_F(ExportPicturePaneTest, TheSamePictureIsPaintedOnAndAnotherTakesItsPlaceAtOnce) {
  ExportPicturePaneView pane(sample.model, picture);
  EXPECT_EQ(pane.content(), ExportPicturePaneView::Content::picture);
  EXPECT_EQ(pane.frameView()->picture(), &first.picture);
  EXPECT_TRUE(pane.frameView()->frame().isNull());
  // Repeated syncs and a change of format bring the same picture again; the pane has to remain its
  // painter, as the red fill then proves.
  for (int again = 0; again < 3; ++again) pane.sync();
  sample.model->show(ExportSample::plainSource(), ExportFormat::gif);
  EXPECT_EQ(first.picture.painter(), pane.frameView());
  first.fill(Qt::red);
  EXPECT_EQ(centre(*pane.frameView()), QColor(Qt::red));

  // Filled before any view paints it, so the blue must appear through sync alone, with no later
  // redraw to help.
  second.fill(Qt::blue);
  picture->current = &second.picture;
  pane.sync();
  EXPECT_EQ(first.picture.painter(), nullptr);
  EXPECT_EQ(second.picture.painter(), pane.frameView());
  EXPECT_EQ(centre(*pane.frameView()), QColor(Qt::blue));
  // The replaced picture has lost its painter, so refilling it must leave the blue frame
  // untouched.
  first.fill(Qt::green);
  EXPECT_EQ(centre(*pane.frameView()), QColor(Qt::blue));
}

TEST_F(ExportPicturePaneTest, AFailedPlayerShowsTheMessageAndNoSourceShowsTheFilm) {
  ExportPicturePaneView pane(sample.model, picture);
  // No sync follows: the failure reaches the pane through the model, and the pane also lets go of
  // the picture.
  sample.player->send(ExportPlaybackEvent::failed());
  EXPECT_EQ(pane.content(), ExportPicturePaneView::Content::unavailable);
  EXPECT_EQ(first.picture.painter(), nullptr);
  EXPECT_LE(pane.message()->maximumWidth(), ExportPicturePaneView::widestMessage);

  ExportPicturePaneView alone(sample.model, nullptr);
  // Showing a source again ends the failed state. Otherwise the second pane could show the message
  // instead of the placeholder, and the first could not return to its picture, as the last check
  // expects.
  sample.model->show(ExportSample::plainSource(), ExportFormat::mp4);
  ASSERT_TRUE(sample.model->showsPicture());
  EXPECT_EQ(alone.content(), ExportPicturePaneView::Content::placeholder);
  EXPECT_EQ(alone.placeholder()->symbol(), "film");
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(alone.placeholder());
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Name), shown(L10n::Export::picture()));
  EXPECT_EQ(pane.content(), ExportPicturePaneView::Content::picture);
}

}  // namespace
}  // namespace quorvel
