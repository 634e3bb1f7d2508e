// The overlay's painting: the dimming spares the clear area only, the window label shows other
// programs' names as plain text within its bounds, the magnifier follows the pointer and clicks pass
// through.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "LookPixels.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/CaptureBar/CaptureMagnifierView.h"
#include "ProductUI/Widgets/CaptureBar/CaptureOverlaySceneView.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

using Palette::Token;

// DrawChildren without DrawWindowBackground keeps the widget's background out, so pixels the scene
// leaves alone stay white and blended ones can be compared with a colour laid over white.
QImage paintedOnWhite(CaptureOverlaySceneView& view) {
  QImage image = testing::canvas(view.size(), Qt::white);
  QPainter painter(&image);
  view.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

// Without a value in clear, the dimming covers the whole view.
OverlayScene shaded(std::optional<ScreenRect> clear) {
  OverlayScene scene;
  scene.isShown = true;
  scene.isShaded = true;
  scene.clear = clear;
  return scene;
}

TEST(CaptureOverlaySceneView, DimsEverythingButTheClearArea) {
  CaptureOverlaySceneView view;
  view.resize(400, 300);
  const QColor dimmed = testing::over(Palette::color(Token::captureScrim), Qt::white);

  view.setScene(shaded(std::nullopt));
  QImage image = paintedOnWhite(view);
  EXPECT_TRUE(testing::sameColor(image.pixelColor(200, 150), dimmed));

  view.setScene(shaded(ScreenRect{100, 100, 100, 80}));
  image = paintedOnWhite(view);
  EXPECT_TRUE(testing::sameColor(image.pixelColor(150, 140), Qt::white));
  EXPECT_TRUE(testing::sameColor(image.pixelColor(50, 50), dimmed));
  // The outline's narrow ink stroke over its wide line stroke, centred on the area's edge.
  QColor ink = Palette::color(Token::captureInk);
  // (100, 140) is on the left edge of the clear area. There the ink at 75 % opacity lies over the
  // line colour, and the comparison below allows a tolerance of 6.
  ink.setAlphaF(0.75F);
  EXPECT_TRUE(
      testing::sameColor(image.pixelColor(100, 140), testing::over(ink, Palette::color(Token::captureLine)), 6));

  // isShown overrules isShaded: the same scene, hidden, leaves the canvas white.
  OverlayScene hidden = shaded(ScreenRect{100, 100, 100, 80});
  hidden.isShown = false;
  view.setScene(hidden);
  EXPECT_TRUE(testing::sameColor(paintedOnWhite(view).pixelColor(50, 50), Qt::white));
  EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(CaptureOverlaySceneView, NamesTheWindowInPlainTextWithinTheDisplay) {
  CaptureOverlaySceneView view;
  view.resize(400, 300);
  // The window reaches from -50 to 850 in a view 400 wide, and its name is over 200 characters
  // long, so both the place and the width of the label have to be limited. The label stays at
  // least 4 points from either side and is at most 400 - 16 = 384 wide.
  OverlayScene scene = shaded(ScreenRect{-50, 20, 900, 200});
  scene.clearIsWindow = true;
  // The tags must come out as typed, not as bold text.
  scene.windowAppName = "<b>Mail</b> " + std::string(200, 'x');
  view.setScene(scene);
  EXPECT_EQ(view.windowLabelText().toStdString(), *scene.windowAppName);
  const QRectF label = view.windowLabelRect();
  EXPECT_LE(label.width(), 400 - 16);
  EXPECT_GE(label.left(), 4);
  EXPECT_LE(label.right(), 400 - 4);

  scene.windowAppName.reset();
  view.setScene(scene);
  EXPECT_EQ(view.windowLabelText(), shown(L10n::Capture::thisWindow()));
  scene.clearIsWindow = false;
  view.setScene(scene);
  EXPECT_TRUE(view.windowLabelRect().isEmpty());
}

TEST(CaptureOverlaySceneView, TheMagnifierFollowsThePointerAndTheSizeNeedsAnArea) {
  CaptureOverlaySceneView view;
  view.resize(800, 600);
  const DisplayDescription display{DisplayID{1}, {0, 0, 800, 600}, 1, 0};
  OverlayScene scene = shaded(std::nullopt);
  // The pointer is 20 points from the right edge, so the magnifier goes to its left. Its top is 18
  // below the pointer: 100 + 18 = 118.
  scene.magnifier = Magnifier({780, 100}, display, std::nullopt);
  scene.size = PixelSize{120, 80};
  view.setScene(scene);
  ASSERT_NE(view.magnifier(), nullptr);
  EXPECT_LT(view.magnifier()->geometry().right(), 780);
  EXPECT_EQ(view.magnifier()->geometry().top(), 118);
  // A size without a clear area has nothing to stand by, so no label is shown.
  EXPECT_TRUE(view.sizeLabelRect().isEmpty());

  scene.clear = ScreenRect{100, 200, 120, 80};
  view.setScene(scene);
  EXPECT_FALSE(view.sizeLabelRect().isEmpty());
  EXPECT_EQ(CaptureOverlaySceneView::sizeText(*scene.size), QString("120 \u00D7 80"));

  scene.magnifier.reset();
  view.setScene(scene);
  EXPECT_EQ(view.magnifier(), nullptr);
}

}  // namespace
}  // namespace quorvel
