/*
 * Checks which menu items a recording state enables and which calls the two menu actions make on
 * the controls. The tests hand a fake controls object to follow(), queue pauseOrResume() or stop()
 * on a ManualExecutor, and read the fake's recorded calls once the queue has run. Observers of the
 * model are counted separately, without an executor.
 */
#include "ProductUI/Models/Recording/RecordingMenuModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ProductUI/Models/Doubles/FakeRecordingControls.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {
namespace {

using RecordingCall = FakeRecordingControls::Call;

struct MenuCase {
  std::string name;
  RecordingState state;
  // An empty {} in the table is a value-initialized RecordingMenuState, the same value a model has
  // before it follows anything.
  RecordingMenuState menu;
  // What Pause/Resume and Stop call.
  std::vector<RecordingCall> pauseOrResume;
  std::vector<RecordingCall> stop;
};

TEST(RecordingMenuModelTest, EachStateEnablesItsItemsAndAnItemActsOnlyWhereItApplies) {
  const std::vector<MenuCase> cases = {
      {"starting", RecordingState::starting(RecordingMode::app), {false, false, true}, {}, {RecordingCall::stop}},
      {"recording",
       FakeRecordingControls::recording(),
       {true, false, true},
       {RecordingCall::pause},
       {RecordingCall::stop}},
      {"paused", FakeRecordingControls::paused(), {false, true, true}, {RecordingCall::resume}, {RecordingCall::stop}},
      {"finishing", FakeRecordingControls::finishing(), {}, {}, {}},
      {"idle", RecordingState::idle(), {}, {}, {}},
      {"consent reminder", FakeRecordingControls::consentReminder(), {}, {}, {}},
      {"failed", RecordingState::failed(RecordingFailure::noPicture, std::nullopt), {}, {}, {}},
      {"finished", RecordingState::finished({}), {}, {}, {}},
  };
  ManualExecutor main;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingMenuModel model;
    auto controls = std::make_shared<FakeRecordingControls>(c.state);
    model.follow(controls);
    EXPECT_EQ(model.state(), c.menu);
    spawn(main, model.pauseOrResume());
    main.runUntilIdle();
    EXPECT_EQ(controls->calls(), c.pauseOrResume);

    // A fresh fake starts with an empty call list, so for "recording" stop() must leave exactly
    // {stop}, without the earlier pause in front of it.
    controls = std::make_shared<FakeRecordingControls>(c.state);
    model.follow(controls);
    spawn(main, model.stop());
    main.runUntilIdle();
    EXPECT_EQ(controls->calls(), c.stop);
  }
}

TEST(RecordingMenuModelTest, BeforeFollowingNothingIsEnabledAndNothingActs) {
  ManualExecutor main;
  RecordingMenuModel model;
  EXPECT_EQ(model.state(), RecordingMenuState{});
  // The handles are kept because, without controls, there is no call list to check: the tasks must
  // still run to their end.
  auto paused = spawn(main, model.pauseOrResume());
  auto stopped = spawn(main, model.stop());
  main.runUntilIdle();
  EXPECT_TRUE(paused.isFinished());
  EXPECT_TRUE(stopped.isFinished());
}

TEST(RecordingMenuModelTest, AChoiceMadeBeforeTheRecordingMovedOnReadsTheStateWhenItRuns) {
  ManualExecutor main;
  RecordingMenuModel model;
  const auto controls = std::make_shared<FakeRecordingControls>(FakeRecordingControls::recording());
  model.follow(controls);
  ASSERT_TRUE(model.state().canPause);
  spawn(main, model.pauseOrResume());
  spawn(main, model.stop());
  // Both tasks are queued but have not run yet. Had they read the state when queued, pause and
  // stop would be recorded here.
  controls->setState(FakeRecordingControls::finishing());
  main.runUntilIdle();
  EXPECT_TRUE(controls->calls().empty());
}

TEST(RecordingMenuModelTest, TellsWhenFollowingAndWhenTheItemsChangeButNotAtClockTicks) {
  RecordingMenuModel model;
  const auto controls = std::make_shared<FakeRecordingControls>();
  int told = 0;
  const auto token = model.observe([&] { ++told; });
  model.follow(controls);
  EXPECT_EQ(model.controller(), controls);
  EXPECT_EQ(told, 1);
  // The first change enables items and raises told to 2; the second only moves the elapsed time
  // from 1 to 2, so told stays.
  controls->setState(FakeRecordingControls::recording(1));
  controls->setState(FakeRecordingControls::recording(2));
  EXPECT_EQ(told, 2);
  controls->setState(FakeRecordingControls::paused(2));
  EXPECT_EQ(told, 3);
}

}  // namespace
}  // namespace quorvel
