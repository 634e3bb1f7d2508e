/*
 * Checks when the series menu offers a stop and when it tells its observers. The tests with a
 * controller hand the model a FakeSeriesControls through follow, put the fake into a state, and
 * read canStop and the fake's count of stops. Only a Running state can be stopped; a stop asked
 * for in another state must not reach the controls, and one asked for before follow has no
 * controller to go to.
 */
#include "ProductUI/Models/Series/SeriesMenuModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ProductUI/Models/Doubles/FakeSeriesControls.h"
#include "ProductUI/Models/Doubles/SeriesSample.h"

namespace quorvel {
namespace {

struct SeriesMenuCase {
  std::string name;
  SeriesState state;
  bool canStop = false;
};

TEST(SeriesMenuModelTest, StopsOnlyARunningSeries) {
  const auto progress = SeriesSample::progress(3);
  const std::vector<SeriesMenuCase> cases = {
      {"running", {SeriesState::Running{progress}}, true},
      {"finishing", {SeriesState::Finishing{progress}}, false},
      {"idle", {SeriesState::Idle{}}, false},
      {"starting", {SeriesState::Starting{}}, false},
      {"reminder", {SeriesState::Reminder{}}, false},
      {"ended", {SeriesState::Ended{SeriesEnding::ran(SeriesEnding::Kind::stopped, 3)}}, false},
      {"recovered", {SeriesState::Recovered{2}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto controls = std::make_shared<FakeSeriesControls>(c.state);
    SeriesMenuModel model;
    model.follow(controls);
    EXPECT_EQ(model.canStop(), c.canStop);
    // Called whatever canStop said, so the count proves that the model itself holds back: 1 for
    // running, 0 for the other six states.
    model.stop();
    EXPECT_EQ(controls->stops(), c.canStop ? 1 : 0);
  }
}

TEST(SeriesMenuModelTest, WithoutAControllerNothingCanBeStopped) {
  SeriesMenuModel model;
  EXPECT_EQ(model.controller(), nullptr);
  EXPECT_FALSE(model.canStop());
  model.stop();
}

TEST(SeriesMenuModelTest, TellsWhenFollowingAndWhenStoppingBecomesPossibleOrNot) {
  auto controls = std::make_shared<FakeSeriesControls>();
  SeriesMenuModel model;
  int told = 0;
  const auto token = model.observe([&] { ++told; });

  model.follow(controls);
  EXPECT_EQ(model.controller(), controls);
  // Taking on a controller is told by itself, before the controller changes state.
  EXPECT_EQ(told, 1);

  controls->setState({SeriesState::Running{SeriesSample::progress(0)}});
  EXPECT_EQ(told, 2);
  EXPECT_TRUE(model.canStop());
  // Progress alone leaves the menu as it is.
  controls->setState({SeriesState::Running{SeriesSample::progress(1, 4, 9000)}});
  EXPECT_EQ(told, 2);

  model.stop();
  EXPECT_EQ(told, 3);
  EXPECT_FALSE(model.canStop());
  // The first stop already made canStop false, so this one must not reach the controls and the
  // count stays at 1.
  model.stop();
  EXPECT_EQ(controls->stops(), 1);
}

}  // namespace
}  // namespace quorvel
