// The explainer of the speech-recognition files, phase by phase.
#include "ProductUI/LibraryDetail/SpeechAssetExplainerView.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <limits>

#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Understanding/Doubles/FakeSpeechAssets.h"

namespace quorvel {
namespace {

using Phase = SpeechAssetPhase;
using Kind = SpeechAssetPhase::Kind;

// The view and the model share this fixture's executor, so a test decides when queued work runs.
// The phases are set straight on the model, which lets a test show a state without playing through
// an installation.
class SpeechAssetExplainerViewTest : public ::testing::Test {
 protected:
  // The phase is set before the view is built, so the checks see what the view shows from its
  // construction on. The callback captures the fixture, so the view must not outlive it.
  std::unique_ptr<SpeechAssetExplainerView> make(Phase phase) {
    model->phase().set(phase);
    return std::make_unique<SpeechAssetExplainerView>(main, model, "en_US", [this] { ++triedAgain; });
  }

  // Declared first, so it is destroyed after the model that was made with it.
  ManualExecutor main;
  std::shared_ptr<FakeSpeechAssets> assets = std::make_shared<FakeSpeechAssets>();
  std::shared_ptr<SpeechAssetModel> model =
      SpeechAssetModel::make(main, nullptr, assets, "en-GB", []() -> Task<void> { co_return; });
  int triedAgain = 0;
};

TEST_F(SpeechAssetExplainerViewTest, TheProgressIsHeldToWholePercentsOfAFullBar) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    double fraction;
    QString sentence;
    int bar;  // -1: no bar but Check Again
  };
  // The sentence drops the part of a percent while the bar keeps thousandths: 0.257 reads 25 % but
  // stands at 257. Finite fractions outside 0 to 1 are held to the ends, so 1.3 gives 1000. NaN
  // and infinity count as unknown progress, with no number and no bar.
  for (const auto& [fraction, sentence, bar] : std::vector<Case>{{0.257, "Installing… 25 %", 257},
                                                                 {1.3, "Installing… 100 %", 1000},
                                                                 {-0.1, "Installing… 0 %", 0},
                                                                 {nan, "Installing…", -1},
                                                                 {infinity, "Installing…", -1}}) {
    const auto view = make(Phase::installing(fraction));
    EXPECT_EQ(view->sentence(), sentence) << fraction;
    EXPECT_FALSE(view->showsCard());
    if (bar < 0) {
      EXPECT_EQ(view->progressBar(), nullptr) << fraction;
      ASSERT_NE(view->button(), nullptr);
      EXPECT_EQ(view->button()->text(), "Check Again");
    } else {
      ASSERT_NE(view->progressBar(), nullptr) << fraction;
      EXPECT_EQ(view->progressBar()->value(), bar) << fraction;
      EXPECT_EQ(view->progressBar()->maximum(), SpeechAssetExplainerView::progressSteps);
    }
  }
}

// A failure with code 0 leaves the code out of its sentence, while -1 is named in it. An empty
// button text in a row stands for no button at all.
TEST_F(SpeechAssetExplainerViewTest, EachPhaseHasItsCardSentenceAndButton) {
  struct Case {
    Phase phase;
    bool card;
    QString sentence;
    QString button;
  };
  for (const auto& [phase, card, sentence, button] :
       std::vector<Case>{{Phase::failed(0), true, "The files could not be installed.", "Install Files"},
                         {Phase::failed(-1), true, "The files could not be installed (error -1).", "Install Files"},
                         {Phase::of(Kind::missing), true, "", "Install Files"},
                         {Phase::of(Kind::installed), false, "The files are installed.", "Try Again"},
                         {Phase::of(Kind::checking), false, "", ""}}) {
    const auto view = make(phase);
    EXPECT_EQ(view->showsCard(), card) << sentence.toStdString();
    EXPECT_EQ(view->sentence(), sentence);
    EXPECT_EQ(view->button() ? view->button()->text() : QString(), button);
  }
  EXPECT_EQ(make(Phase::of(Kind::checking))->sizeHint().height(), 0) << "checking shows nothing, no empty card";
}

// The view follows the model without being rebuilt: the first click must swap the card for the bar
// before the executor has run anything.
TEST_F(SpeechAssetExplainerViewTest, TheButtonsActOnTheModelAndTheCaller) {
  const auto view = make(Phase::of(Kind::missing));
  QTest::mouseClick(view->button(), Qt::LeftButton);
  EXPECT_EQ(model->phase().get(), Phase::installing(0.0));
  ASSERT_NE(view->progressBar(), nullptr) << "the bar replaces the card at once";
  // Lets the work queued by the click finish first, so that it cannot change the phase set by hand
  // below.
  main.runUntilIdle();

  model->phase().set(Phase::of(Kind::installed));
  // The button is asked for again because it belongs to the phase. In the installed phase it calls
  // the caller's callback.
  QTest::mouseClick(view->button(), Qt::LeftButton);
  EXPECT_EQ(triedAgain, 1);
}

}  // namespace
}  // namespace quorvel
