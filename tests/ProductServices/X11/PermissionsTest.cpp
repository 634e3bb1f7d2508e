/*
 * Checks the permission services for a live X connection and for a null one. The state, the
 * request and the boolean shortcuts must agree with each other and with the screen reader; the
 * microphone is asked without a display. Each answer is a task run to its end before it is
 * compared.
 */
#include <gtest/gtest.h>

#include "ProductServices/Permissions/LiveMicrophoneAccess.h"
#include "ProductServices/Permissions/LiveScreenRecordingAccess.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "X11/ScreenFixture.h"

namespace quorvel::testing {
namespace {

using PermissionsTest = ScreenFixture;

template <class MakeTask>
auto run(MakeTask makeTask) {
  ManualExecutor main;
  // Plain auto returns the result by value, so nothing refers to the local executor once it is
  // gone.
  return *runUntilIdle(main, makeTask);
}

TEST_F(PermissionsTest, AnXDisplayMayBeReadAndNoDisplayMayNot) {
  for (const bool connected : {true, false}) {
    // Null stands for a session without X.
    const std::shared_ptr<const X11Connection> connection = connected ? connect() : nullptr;
    LiveScreenRecordingAccess access(connection);
    const auto expected = connected ? ScreenRecordingAccessState::allowed : ScreenRecordingAccessState::notAllowed;
    EXPECT_EQ(run([&] { return access.currentState(); }), expected);
    EXPECT_EQ(run([&] { return access.request(); }), expected);
    EXPECT_EQ(run([&] { return access.isScreenRecordingAllowed(); }), connected);
    EXPECT_EQ(run([&] { return access.requestScreenRecording(); }), connected);
    LiveScreenRecordingReader reader(connection);
    EXPECT_EQ(run([&] { return reader.isAllowed(); }), connected);
  }
}

TEST(MicrophonePermission, IsAlwaysAllowed) {
  LiveMicrophoneAccess microphone;
  EXPECT_EQ(run([&] { return microphone.currentState(); }), MicrophoneAccessState::allowed);
  EXPECT_EQ(run([&] { return microphone.request(); }), MicrophoneAccessState::allowed);
}

}  // namespace
}  // namespace quorvel::testing
