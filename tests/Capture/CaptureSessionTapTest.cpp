// Changing a running tap through the session, asking whether its source plays, and the description of
// the capture device.
#include <gtest/gtest.h>

#include "Capture/AggregateDescription.h"
#include "CaptureSessionFixture.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {
namespace {

using testing::awaitTask;

class CaptureSessionTapTest : public testing::CaptureSessionFixture {
 protected:
  // Writes the running-output property straight into the backend's memory, as a 32-bit 0 or 1.
  // Later isSourcePlaying calls depend on it, so a test can start or stop a process without any
  // callback.
  void setPlaying(AudioObjectID process, bool playing) {
    backend->memory().setValue(process, AudioObject::propertyAddress(AudioProperty::processIsRunningOutput),
                               std::uint32_t{playing});
  }
};

TEST_F(CaptureSessionTapTest, TheTapChangesOnlyWhileRunningAndAnEmptyListIsRefusedFirst) {
  makeSession();
  // The session has not started, yet the error is noProcesses. The list is therefore checked
  // before the state, and {42} passes that check and meets notRunning next.
  EXPECT_EQ(awaitTask(session->updateProcesses({})).error().kind, CaptureError::Kind::noProcesses);
  EXPECT_EQ(awaitTask(session->updateProcesses({42})).error().kind, CaptureError::Kind::notRunning);
  EXPECT_EQ(awaitTask(session->setMute(TapMuteBehavior::muted)).error().kind, CaptureError::Kind::notRunning);
  ASSERT_TRUE(awaitTask(session->start()));

  EXPECT_TRUE(awaitTask(session->setMute(TapMuteBehavior::mutedWhenTapped)));
  EXPECT_EQ(backend->tapMute(), TapMuteBehavior::mutedWhenTapped);
  // A live change reaches the tap but leaves the session's configuration at the mute it was made
  // with.
  EXPECT_EQ(session->configuration().mute, TapMuteBehavior::unmuted);
  EXPECT_TRUE(awaitTask(session->updateProcesses({42})));
  EXPECT_EQ(backend->tapProcesses(), (std::vector<AudioObjectID>{42}));

  // The tap now hears 42 alone: the first process's state no longer counts.
  setPlaying(testing::tappedProcess, true);
  setPlaying(42, false);
  EXPECT_FALSE(awaitTask(session->isSourcePlaying()));
  setPlaying(42, true);
  EXPECT_TRUE(awaitTask(session->isSourcePlaying()));

  // Scripts a hardware failure for the next change of the process list. Process 42 is still marked
  // as playing and this test gives 7 no state, so the true answer below shows that the list stayed
  // at {42}.
  backend->fail(ScriptedCaptureBackend::Step::setTapProcesses, AudioStatusCode::badObject);
  const auto refused = awaitTask(session->updateProcesses({7}));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, CaptureError::Kind::tap);
  EXPECT_EQ(refused.error().hardware.operation, "setting the description of process tap 70");
  EXPECT_TRUE(awaitTask(session->isSourcePlaying())) << "a refused change keeps the source";

  ASSERT_TRUE(awaitTask(session->stop()));
  EXPECT_EQ(awaitTask(session->setMute(TapMuteBehavior::unmuted)).error().kind, CaptureError::Kind::notRunning);
}

TEST_F(CaptureSessionTapTest, ASystemMixIgnoresNewProcessesAndHearsAllButTheExcluded) {
  configuration.source = CaptureSource::systemMix({42});
  makeSession();
  ASSERT_TRUE(awaitTask(session->start()));
  // A system mix has no process list to replace, so the call succeeds and changes nothing; the
  // backend still holds no list.
  EXPECT_TRUE(awaitTask(session->updateProcesses({7})));
  EXPECT_EQ(backend->tapProcesses(), std::nullopt);
  // The excluded process plays while the other is silent, which must read as not playing. Starting
  // the other one then flips the answer, so exclusion alone explains the first result.
  setPlaying(42, true);
  setPlaying(testing::tappedProcess, false);
  EXPECT_FALSE(awaitTask(session->isSourcePlaying()));
  setPlaying(testing::tappedProcess, true);
  EXPECT_TRUE(awaitTask(session->isSourcePlaying()));
  ASSERT_TRUE(awaitTask(session->stop()));
}

// The output device is passed in both compositions, but tapOnly must leave it out of the
// sub-devices and the clocked form must use it as the main one.
TEST(AggregateDescriptionTest, OnlyAClockedDeviceHoldsTheOutputDeviceAndEveryDeviceIsNew) {
  const auto tapOnly = AggregateDescription::make("tap-1", AggregateComposition::tapOnly, "speakers");
  ASSERT_TRUE(tapOnly);
  EXPECT_TRUE(tapOnly->subDevices.empty());
  EXPECT_EQ(tapOnly->mainSubDevice, std::nullopt);
  EXPECT_EQ(tapOnly->taps, (std::vector<AggregateDescription::Tap>{{"tap-1", true}}));
  EXPECT_TRUE(tapOnly->isPrivate);
  EXPECT_FALSE(tapOnly->isStacked);
  EXPECT_EQ(tapOnly->name, ProductIdentity::current().captureDeviceName());
  EXPECT_TRUE(tapOnly->uid.starts_with(ProductIdentity::current().label("capture.")));

  const auto clocked = AggregateDescription::make("tap-1", AggregateComposition::clockedByDefaultOutput, "speakers");
  ASSERT_TRUE(clocked);
  EXPECT_EQ(clocked->subDevices, (std::vector<std::string>{"speakers"}));
  EXPECT_EQ(clocked->mainSubDevice, "speakers");
  // Two devices made for one tap share their name but not their uid, so a new one cannot be
  // mistaken for an earlier one.
  EXPECT_NE(clocked->uid, tapOnly->uid);
  EXPECT_EQ(clocked->name, tapOnly->name);

  for (const std::optional<std::string>& none : {std::optional<std::string>(), std::optional<std::string>("")}) {
    // The clocked form has nothing to take its clock from here, so make returns an error instead
    // of falling back to a device with the tap alone.
    const auto unclocked = AggregateDescription::make("tap-1", AggregateComposition::clockedByDefaultOutput, none);
    ASSERT_FALSE(unclocked);
    EXPECT_EQ(unclocked.error().kind, CaptureError::Kind::outputDeviceUnavailable);
  }
}

}  // namespace
}  // namespace quorvel
