// The capture bar panel's root by stage: which content shows, the sizes it reports, and the notices'
// rows and buttons.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <memory>
#include <vector>

#include "CaptureBarFixture.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/CaptureBar/CaptureBarView.h"
#include "ProductUI/Widgets/CaptureBar/CaptureBarWindowView.h"
#include "ProductUI/Widgets/CaptureBar/CaptureCountdownView.h"
#include "ProductUI/Widgets/CaptureBar/CaptureExplainerView.h"
#include "ProductUI/Widgets/CaptureBar/CaptureFailureView.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/MonoClock.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

namespace Capture = L10n::Capture;
using Palette::Token;

using testing::shotArea;
// A name with markup, which must show as it is.
const std::string productName = "<b>My</b> App";

// One window view lives through each test and follows the model from stage to stage. The lister
// and the permission are also kept by their concrete types, so tests can make the listing fail and
// decide when a permission request is answered.
class CaptureBarWindowViewTest : public testing::CaptureBarTest {
 protected:
  void SetUp() override {
    // Both doubles must be in the fixture before makeModel, which builds the model from them.
    lister = windowLister;
    permission = held;
    model = makeModel();
    window = std::make_unique<CaptureBarWindowView>(model, main, productName,
                                                    [this](QSize size) { reported.push_back(size); });
  }
  void TearDown() override {
    // Destroyed before the base teardown; its callback writes into this fixture's list of sizes.
    window.reset();
    CaptureBarTest::TearDown();
  }

  // Lets the layouts settle, which is when sizes are reported.
  static void layOut() { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); }

  // Makes one listing fail for lack of permission, which leads to the explainer in its not yet
  // asked form. A failed assertion leaves only this helper, not the test.
  void explain() {
    windowLister->setError(WindowListingError::screenRecordingNotAllowed());
    presentAndList(shotArea);
    ASSERT_EQ(model->stage(), Stage::explainingScreenRecording(false));
    // Cleared at once, so that the listing after a granted request succeeds and the bar can come
    // back.
    windowLister->setError(std::nullopt);
  }

  std::shared_ptr<FakeWindowLister> windowLister =
      std::make_shared<FakeWindowLister>(FakeWindowLister::sampleWindows(), std::nullopt);
  std::shared_ptr<testing::HeldPermission> held = std::make_shared<testing::HeldPermission>();
  std::unique_ptr<CaptureBarWindowView> window;
  // Sizes in the order they were reported, never cleared: back() is the latest one, and an
  // unchanged count means that nothing was reported.
  std::vector<QSize> reported;
};

TEST_F(CaptureBarWindowViewTest, ShowsOneContentByStageAndNeverReportsThePlaceholder) {
  // Before anything is presented the placeholder of 1 by 1 is the content, and even a finished
  // layout must not report it.
  layOut();
  EXPECT_EQ(window->content(), window->placeholder());
  EXPECT_EQ(window->sizeHint(), QSize(1, 1));
  EXPECT_TRUE(reported.empty());

  presentAndList(shotArea);
  layOut();
  ASSERT_EQ(window->content(), window->bar());
  // Exactly one report: switching from the placeholder to the bar gives its final size without
  // steps between.
  ASSERT_EQ(reported.size(), 1U);
  EXPECT_EQ(reported.back(), window->bar()->sizeHint());

  countDownArea({100, 100, 200, 150});
  layOut();
  ASSERT_EQ(model->stage(), Stage::countingDown(5));
  EXPECT_EQ(window->content(), window->countdown());
  EXPECT_EQ(window->countdown()->number()->text(), "5");
  EXPECT_EQ(window->countdown()->number()->accessibleName(), shown(Capture::countdownSpoken(5)));
  EXPECT_EQ(reported.back(), window->countdown()->sizeHint());
  // One second on, the same countdown view goes from 5 to 4.
  advance(1);
  EXPECT_EQ(window->countdown()->number()->text(), "4");

  // Cancelling brings the placeholder back, so the count taken here must still hold after another
  // layout.
  const std::size_t reports = reported.size();
  window->countdown()->cancelButton()->click();
  settle();
  layOut();
  EXPECT_EQ(window->content(), window->placeholder());
  EXPECT_EQ(reported.size(), reports);
}

TEST_F(CaptureBarWindowViewTest, TheExplainerAsksOnceThenChecksAgain) {
  explain();
  layOut();
  CaptureExplainerView* explainer = window->explainer();
  ASSERT_EQ(window->content(), explainer);
  EXPECT_EQ(reported.back().width(), CaptureExplainerView::noticeWidth);
  EXPECT_EQ(explainer->askedLine()->text(), shown(Capture::explainerReopen(productName)));
  EXPECT_EQ(explainer->askedLine()->token(), Token::textPrimary);
  EXPECT_EQ(explainer->askedLine()->textFormat(), Qt::PlainText);
  EXPECT_TRUE(explainer->allowButton()->isVisibleTo(explainer));
  EXPECT_FALSE(explainer->checkAgainButton()->isVisibleTo(explainer));

  // Each press asks; once one answer has brought the bar back, the other changes nothing.
  explainer->allowButton()->click();
  explainer->allowButton()->click();
  // Runs both requests as far as the held permission, where they wait for an answer, so two are
  // counted.
  main.runUntilIdle();
  EXPECT_EQ(held->requests, 2);
  held->answers.give(true);
  settle();
  EXPECT_EQ(window->content(), window->bar());
  // The late refusal belongs to the second press. The bar is already selecting, and it must not
  // bring the explainer back.
  held->answers.give(false);
  settle();
  EXPECT_EQ(model->stage(), Stage::selecting(shotArea));

  model->cancel();
  settle();
  // A second session in the same window. The explainer pointer taken above stays in use, so the
  // view has to return to its unasked form by itself.
  explain();
  explainer->allowButton()->click();
  main.runUntilIdle();
  // A refusal keeps the explainer but sets its asked flag: the line changes to a warning and the
  // check button takes the place of the allow button.
  held->answers.give(false);
  main.runUntilIdle();
  ASSERT_EQ(model->stage(), Stage::explainingScreenRecording(true));
  EXPECT_EQ(explainer->askedLine()->text(), shown(Capture::explainerAsked(productName)));
  EXPECT_EQ(explainer->askedLine()->token(), Token::warning);
  EXPECT_FALSE(explainer->allowButton()->isVisibleTo(explainer));
  ASSERT_TRUE(explainer->checkAgainButton()->isVisibleTo(explainer));

  explainer->checkAgainButton()->click();
  main.runUntilIdle();
  // Checking again also waits on the held permission, and a grant leads back to the bar as the
  // first request did.
  held->answers.give(true);
  settle();
  EXPECT_EQ(window->content(), window->bar());

  model->cancel();
  settle();
  explain();
  window->explainer()->closeButton()->click();
  EXPECT_EQ(model->stage(), Stage::cancelled());
}

TEST_F(CaptureBarWindowViewTest, TheFailureNoticeHasALineForACopiedPictureOnly) {
  // The flag in the save and encoding errors decides the extra line; a capture error carries none
  // and never shows it.
  struct Case {
    ShotError error;
    bool copiedLine;
  };
  const std::vector<Case> cases{
      {ShotError::capture(ScreenshotError::targetUnavailable()), false},
      {ShotError::save(ShotFileError::diskFull(), true), true},
      {ShotError::encoding(ScreenshotFormat::heic, false), false},
  };
  // One view takes all the errors in turn, so the line must appear for the second and vanish again
  // for the third.
  CaptureFailureView failure(model);
  for (const Case& failing : cases) {
    failure.setError(failing.error);
    EXPECT_EQ(failure.title()->text(), shown(Capture::failureTitle(failing.error)));
    EXPECT_EQ(failure.reasonLine()->text(), shown(Capture::failureReason(failing.error)));
    EXPECT_EQ(failure.copiedLine()->isVisibleTo(&failure), failing.copiedLine);
    EXPECT_EQ(failure.width(), CaptureFailureView::noticeWidth);
  }
  // The hidden line takes no room.
  failure.setError(cases[0].error);
  // Read directly after setError, so the view has to have resized itself by then.
  const int threeRows = failure.height();
  failure.setError(cases[1].error);
  EXPECT_GT(failure.height(), threeRows);
}

TEST_F(CaptureBarWindowViewTest, AFailedShotShowsTheNoticeWhichCloseDismisses) {
  capturer->setError(ScreenshotError::targetUnavailable());
  presentAndList(shotArea);
  drawArea({100, 100, 200, 150});
  model->confirm();
  settle();
  layOut();
  ASSERT_EQ(window->content(), window->failure());
  EXPECT_EQ(reported.back().width(), CaptureFailureView::noticeWidth);
  window->failure()->closeButton()->click();
  // Closing this notice ends at hidden, while closing the explainer ends at cancelled.
  EXPECT_EQ(model->stage(), Stage::hidden());
}

}  // namespace
}  // namespace quorvel
