#include "ProductUI/Widgets/Export/ExportPicturePaneView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QMetaMethod>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <algorithm>

#include "Export/Models/ExportWindowModel.h"
#include "ExportViewFixture.h"
#include "ProductUI/Models/ExportWindow/ExportTexts.h"
#include "ProductUI/Widgets/Export/ExportPicturing.h"
#include "ProductUI/Widgets/Library/VideoFrameView.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Look/TokenSymbol.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

// Counts who listens for its frames.
class CountingSink final : public QVideoSink {
 public:
  int frameListeners = 0;

  void fill(QColor color) {
    QVideoFrame frame(QVideoFrameFormat(QSize(16, 9), QVideoFrameFormat::Format_BGRA8888));
    frame.map(QVideoFrame::WriteOnly);
    for (int y = 0; y < 9; ++y) {
      auto* row = reinterpret_cast<QRgb*>(frame.bits(0) + y * frame.bytesPerLine(0));
      std::fill(row, row + 16, color.rgba());
    }
    frame.unmap();
    setVideoFrame(frame);
  }

 protected:
  void connectNotify(const QMetaMethod& signal) override {
    if (signal == QMetaMethod::fromSignal(&QVideoSink::videoFrameChanged)) ++frameListeners;
  }
  void disconnectNotify(const QMetaMethod& signal) override {
    if (signal == QMetaMethod::fromSignal(&QVideoSink::videoFrameChanged)) --frameListeners;
  }
};

class SwitchingPicture final : public ExportPicturing {
 public:
  QVideoSink* makePictureLayer() override { return current; }
  QVideoSink* current = nullptr;
};

class ExportPicturePaneTest : public testing::ExportViewFixture {
 protected:
  ExportPicturePaneTest() {
    picture->current = &first;
    show(ExportSample::plainSource(), ExportFormat::mp4);
  }

  static QColor centre(const VideoFrameView& view) {
    return view.frame().isNull() ? QColor() : view.frame().pixelColor(8, 4);
  }

  CountingSink first;
  CountingSink second;
  std::shared_ptr<SwitchingPicture> picture = std::make_shared<SwitchingPicture>();
};

TEST_F(ExportPicturePaneTest, TheSameSinkIsListenedToOnceAndAnotherTakesItsPlaceAtOnce) {
  ExportPicturePaneView pane(sample.model, picture);
  EXPECT_EQ(pane.content(), ExportPicturePaneView::Content::picture);
  EXPECT_EQ(pane.frameView()->sink(), &first);
  EXPECT_TRUE(pane.frameView()->frame().isNull());
  for (int again = 0; again < 3; ++again) pane.sync();
  sample.model->show(ExportSample::plainSource(), ExportFormat::gif);
  EXPECT_EQ(first.frameListeners, 1);
  first.fill(Qt::red);
  EXPECT_EQ(centre(*pane.frameView()), QColor(Qt::red));

  second.fill(Qt::blue);
  picture->current = &second;
  pane.sync();
  EXPECT_EQ(first.frameListeners, 0);
  EXPECT_EQ(second.frameListeners, 1);
  EXPECT_EQ(centre(*pane.frameView()), QColor(Qt::blue));
  first.fill(Qt::green);
  EXPECT_EQ(centre(*pane.frameView()), QColor(Qt::blue));
}

TEST_F(ExportPicturePaneTest, AFailedPlayerShowsTheMessageAndNoSourceShowsTheFilm) {
  ExportPicturePaneView pane(sample.model, picture);
  sample.player->send(ExportPlaybackEvent::failed());
  EXPECT_EQ(pane.content(), ExportPicturePaneView::Content::unavailable);
  EXPECT_EQ(first.frameListeners, 0);
  EXPECT_LE(pane.message()->maximumWidth(), ExportPicturePaneView::widestMessage);

  ExportPicturePaneView alone(sample.model, nullptr);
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
