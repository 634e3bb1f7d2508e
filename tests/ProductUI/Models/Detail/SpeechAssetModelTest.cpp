/*
 * Follows the speech asset model from its first check of the files through an installation to its
 * end. refresh() asks for the state, the button starts an installation if files were found
 * missing, and progress and outcome then move the phase. One double answers at once; the other
 * holds its answers, so a test can act while a request is under way. Model tasks run on the manual
 * executor, so it has to be run after each press, answer or report before the phase is read.
 */
#include "ProductUI/Models/Detail/SpeechAssetModel.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "Understanding/Doubles/FakeSpeechAssets.h"

namespace quorvel {
namespace {

using Kind = SpeechAssetPhase::Kind;
using Outcome = Expected<SpeechAssetState, UnderstandingError>;

// Holds every answer until the test gives it, and keeps the installation's progress report.
class HeldSpeechAssets final : public SpeechAssetInstalling {
 public:
  // The caller stays suspended until the test resumes the stored continuation.
  Task<SpeechAssetState> state(std::optional<std::string>) override {
    co_return co_await withContinuation<SpeechAssetState>(
        [this](Continuation<SpeechAssetState> answer) { states.push_back(answer); });
  }
  Task<Outcome> install(std::optional<std::string>, Progress reported) override {
    // The report is kept before the wait begins, so a test can send progress as soon as the
    // installation has started. A later installation replaces it.
    progress = std::move(reported);
    co_return co_await withContinuation<Outcome>([this](Continuation<Outcome> answer) { installs.push_back(answer); });
  }

  // Answered entries stay in the lists, so the sizes count all requests so far and back() is the
  // newest.
  std::vector<Continuation<SpeechAssetState>> states;
  std::vector<Continuation<Outcome>> installs;
  Progress progress;
};

class SpeechAssetModelTest : public ::testing::Test {
 protected:
  std::shared_ptr<SpeechAssetModel> make(std::shared_ptr<SpeechAssetInstalling> assets) {
    // The callback stands for the work that follows an installation; here it only counts. It
    // captures the fixture, which has to outlive the model's tasks.
    return SpeechAssetModel::make(main, nullptr, std::move(assets), "en-GB", [this]() -> Task<void> {
      ++afterInstallations;
      co_return;
    });
  }

  void run(Task<void> task) {
    spawn(main, std::move(task));
    main.runUntilIdle();
  }

  // A model whose refresh found the files missing, with an installation under way.
  std::shared_ptr<SpeechAssetModel> installing() {
    // Uses the double that is held at this moment, so a test that wants a new one must replace it
    // first.
    auto model = make(held);
    spawn(main, model->refresh());
    main.runUntilIdle();
    // The button works only after this answer. Pressing before it would start nothing, and the
    // installs list would be empty.
    held->states.back().resume(SpeechAssetState::notInstalled);
    main.runUntilIdle();
    model->explainedButtonPressed();
    main.runUntilIdle();
    return model;
  }

  ManualExecutor main;
  std::shared_ptr<HeldSpeechAssets> held = std::make_shared<HeldSpeechAssets>();
  int afterInstallations = 0;
};

TEST_F(SpeechAssetModelTest, RefreshShowsTheStateOfTheFiles) {
  const auto assets = std::make_shared<FakeSpeechAssets>();
  const auto model = make(assets);
  // Before any answer the files count as missing, but the model does not explain that yet, as it
  // is still checking.
  EXPECT_EQ(model->phase().get(), SpeechAssetPhase::of(Kind::checking));
  EXPECT_FALSE(model->explains());
  EXPECT_TRUE(model->filesAreMissing());
  // A download found by a refresh was not started by this model, so it has no fraction, unlike the
  // model's own installation, which begins at 0.0.
  const std::vector<std::pair<SpeechAssetState, SpeechAssetPhase>> cases{
      {SpeechAssetState::notSupported, SpeechAssetPhase::of(Kind::notSupported)},
      {SpeechAssetState::notInstalled, SpeechAssetPhase::of(Kind::missing)},
      {SpeechAssetState::downloading, SpeechAssetPhase::installing(std::nullopt)},
      {SpeechAssetState::installed, SpeechAssetPhase::of(Kind::installed)},
  };
  for (const auto& [state, phase] : cases) {
    assets->setState(state);
    run(model->refresh());
    EXPECT_EQ(model->phase().get(), phase);
  }
  EXPECT_EQ(assets->stateRequests().back(), "en-GB");
}

TEST_F(SpeechAssetModelTest, EndsAnInstallationByItsOutcome) {
  // Success without installed files is a failure with code 0, as is an error that brings no code.
  // A cancelled installation returns to missing instead, so it is not shown as an error.
  const std::vector<std::pair<Outcome, SpeechAssetPhase>> cases{
      {SpeechAssetState::installed, SpeechAssetPhase::of(Kind::installed)},
      {SpeechAssetState::notSupported, SpeechAssetPhase::of(Kind::notSupported)},
      {SpeechAssetState::notInstalled, SpeechAssetPhase::failed(0)},
      {SpeechAssetState::downloading, SpeechAssetPhase::installing(std::nullopt)},
      {unexpected(UnderstandingError::cancelled()), SpeechAssetPhase::of(Kind::missing)},
      {unexpected(UnderstandingError::unreadable()), SpeechAssetPhase::failed(0)},
      {unexpected(UnderstandingError::failed(1700)), SpeechAssetPhase::failed(1700)},
  };
  for (const auto& [outcome, phase] : cases) {
    // New doubles and a reset counter keep the cases apart.
    held = std::make_shared<HeldSpeechAssets>();
    afterInstallations = 0;
    const auto model = installing();
    EXPECT_EQ(model->phase().get(), SpeechAssetPhase::installing(0.0));
    EXPECT_TRUE(model->isRequesting());
    held->installs.back().resume(outcome);
    main.runUntilIdle();
    EXPECT_EQ(model->phase().get(), phase);
    EXPECT_FALSE(model->isRequesting());
    // The callback runs once for every outcome in the table, failures and cancellation included.
    EXPECT_EQ(afterInstallations, 1);
  }
}

TEST_F(SpeechAssetModelTest, ProgressOnlyRisesAndEndsWithTheInstallation) {
  const auto model = installing();
  const auto report = [&](double fraction) {
    // Progress may come from a foreign thread. Joining it makes sure the report has been handed
    // over before the executor runs, so the result does not depend on timing.
    std::thread([&, fraction] { held->progress(fraction); }).join();
    main.runUntilIdle();
    return model->phase().get().fraction;
  };
  EXPECT_EQ(report(0.3), 0.3);
  // A lower fraction and NaN leave 0.3 standing, and 1.7 is cut to 1.
  EXPECT_EQ(report(0.2), 0.3);
  EXPECT_EQ(report(std::numeric_limits<double>::quiet_NaN()), 0.3);
  EXPECT_EQ(report(1.7), 1.0);
  held->installs.back().resume(unexpected(UnderstandingError::failed(3)));
  main.runUntilIdle();
  // The report outlives the installation. A late call must not turn the failure back into an
  // installation.
  report(0.5);
  EXPECT_EQ(model->phase().get(), SpeechAssetPhase::failed(3));
}

TEST_F(SpeechAssetModelTest, RunsOneInstallationAtATime) {
  const auto model = installing();
  // Neither the press nor the refresh sends a request while an installation runs. The one state
  // request counted is from the setup.
  model->explainedButtonPressed();
  run(model->refresh());
  EXPECT_EQ(held->installs.size(), 1U);
  EXPECT_EQ(held->states.size(), 1U);
  held->installs.back().resume(unexpected(UnderstandingError::failed(5)));
  main.runUntilIdle();

  // A failure stays through a refresh that finds the files missing, and the button offers a new try.
  spawn(main, model->refresh());
  main.runUntilIdle();
  held->states.back().resume(SpeechAssetState::notInstalled);
  main.runUntilIdle();
  EXPECT_EQ(model->phase().get(), SpeechAssetPhase::failed(5));
  EXPECT_TRUE(model->explains());

  // An answer that comes back while an installation runs is dropped.
  spawn(main, model->refresh());
  main.runUntilIdle();
  // The refresh is still waiting and the phase is still failed, so the press starts a second
  // installation. The old answer would otherwise show installed files at once.
  model->explainedButtonPressed();
  held->states.back().resume(SpeechAssetState::installed);
  main.runUntilIdle();
  EXPECT_EQ(model->phase().get(), SpeechAssetPhase::installing(0.0));
  held->installs.back().resume(SpeechAssetState::installed);
  main.runUntilIdle();
  EXPECT_EQ(held->installs.size(), 2U);
}

TEST_F(SpeechAssetModelTest, TheButtonDoesNothingUnlessTheFilesAreMissing) {
  const auto assets = std::make_shared<FakeSpeechAssets>(SpeechAssetState::installed);
  const auto model = make(assets);
  // The files count as missing here, but the check has not ended, so the press does nothing. The
  // next one finds them installed.
  model->explainedButtonPressed();
  run(model->refresh());
  model->explainedButtonPressed();
  main.runUntilIdle();
  EXPECT_TRUE(assets->installRequests().empty());
  EXPECT_FALSE(model->filesAreMissing());
}

}  // namespace
}  // namespace quorvel
