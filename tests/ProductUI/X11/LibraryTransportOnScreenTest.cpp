// The position slider under an opened recording on a real X server, pressed and dragged by the pointer.
#include <gtest/gtest.h>

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <memory>
#include <vector>

#include "../LibraryDetail/RecordingDetailSamples.h"
#include "ProductUI/LibraryDetail/LibraryTransportView.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"
#include "Support/X11/WaitOnScreen.h"
#include "Support/X11/XTestInput.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

class LibraryTransportOnScreenTest : public ::testing::Test {
 protected:
  LibraryTransportOnScreenTest() {
    sample.item.durationSeconds = 30;
    model = sample.started();
    view = std::make_unique<LibraryTransportView>(model, [] { return std::optional<LibraryKeysRoute>(); });
    view->setGeometry(40, 40, 600, 60);
    view->show();
  }
  ~LibraryTransportOnScreenTest() override {
    view.reset();
    model.reset();
    main.runUntilIdle();
  }

  // A point of the slider's groove, at `fraction` of its length, on the screen.
  QPoint onGroove(double fraction) const {
    QSlider& slider = *view->slider();
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    const QRect groove = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
    return slider.mapToGlobal(QPoint(groove.left() + static_cast<int>(fraction * groove.width()), groove.center().y()));
  }

  // Waits until the model was asked for more seeks than `before` and the slider is `down` or not, and
  // gives the last seek.
  double seekAfter(std::size_t before, bool down) {
    std::vector<double> seeks;
    const bool came = testing::waitOnScreen([&] {
      seeks = sample.playback->seeks();
      return seeks.size() > before && view->slider()->isSliderDown() == down;
    });
    return came ? seeks.back() : -1;
  }
  std::size_t seeks() const { return sample.playback->seeks().size(); }

  testing::TestClient client{testing::PrivateXServer::shared().display()};
  ManualExecutor main;
  samples::RecordingDetailSample sample{main, 30};
  std::shared_ptr<LibraryRecordingDetailModel> model;
  std::unique_ptr<LibraryTransportView> view;
};

// Qt's slider moved ten seconds toward a click: a click puts the playhead where it was clicked.
TEST_F(LibraryTransportOnScreenTest, AClickOnTheSliderSeeksToItsPlaceAndADragFollowsThePointer) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), testing::patienceMs));
  for (const double fraction : {0.25, 0.75}) {
    SCOPED_TRACE(fraction);
    const QPoint at = onGroove(fraction);
    const std::size_t before = seeks();
    testing::click(client, at.x(), at.y());
    ASSERT_NEAR(seekAfter(before, false), 30 * fraction, 1) << "a click seeks to its place, within an arrow's step";
    EXPECT_NEAR(view->slider()->value() / 1000.0, 30 * fraction, 1);
  }

  const QPoint from = onGroove(0.25);
  const QPoint to = onGroove(0.5);
  testing::movePointer(client, from.x(), from.y());
  std::size_t before = seeks();
  testing::pressButton(client);
  ASSERT_NEAR(seekAfter(before, true), 7.5, 1);
  before = seeks();
  testing::movePointer(client, to.x(), to.y());
  ASSERT_NEAR(seekAfter(before, true), 15, 1) << "the drag follows the pointer";
  testing::releaseButton(client);
  ASSERT_TRUE(testing::waitOnScreen([&] { return !view->slider()->isSliderDown(); }));

  const double held = sample.playback->seeks().back();
  QTest::keyClick(view->slider(), Qt::Key_Right);
  EXPECT_DOUBLE_EQ(sample.playback->seeks().back(), held + 1) << "an arrow key moves a second";
  QTest::keyClick(view->slider(), Qt::Key_PageUp);
  EXPECT_DOUBLE_EQ(sample.playback->seeks().back(), held + 11) << "a page key ten";
}

}  // namespace
}  // namespace quorvel
