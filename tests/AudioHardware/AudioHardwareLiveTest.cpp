// Against a sound server of the test's own: a PulseAudio daemon with a null sink, started, stopped and
// started again here.
#include <gtest/gtest.h>
#include <pulse/introspect.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "AudioFiles/PCMFileWriter.h"
#include "AudioHardware/AudioDeviceInfo.h"
#include "AudioHardware/AudioObject.h"
#include "AudioHardware/AudioProcessInfo.h"
#include "AudioHardware/AudioSystem.h"
#include "AudioHardware/Live/LiveAudioHardware.h"
#include "AudioHardware/Live/PulseSetup.h"
#include "AudioHardware/PropertyListener.h"
#include "Capture/Live/PulseTestServer.h"
#include "ListenerDeliveries.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "QuorvelCore/TestPrograms.h"

namespace quorvel {
namespace {

using Deliveries = testing::ListenerDeliveries;
using testing::endProgram;
using testing::eventually;
using testing::PulseTestServer;
using testing::spawnProgram;

// A client of the test's own, connected before anything listens, so that it is in every state the
// listeners compare with and the sinks it adds are the only changes it brings.
class ServerControl {
 public:
  ServerControl() : loop_(PulseSetup::startLoop()) {
    if (loop_ == nullptr) return;
    pa_threaded_mainloop_lock(loop_);
    context_ = PulseSetup::makeContext(loop_, "quorvel-test", {&ServerControl::stateChanged, nullptr, loop_});
    if (context_ != nullptr && PulseSetup::connect(context_)) {
      while (PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) && pa_context_get_state(context_) != PA_CONTEXT_READY) {
        pa_threaded_mainloop_wait(loop_);
      }
    }
    pa_threaded_mainloop_unlock(loop_);
  }
  ~ServerControl() {
    if (loop_ == nullptr) return;
    pa_threaded_mainloop_lock(loop_);
    PulseSetup::dropContext(context_);
    pa_threaded_mainloop_unlock(loop_);
    PulseSetup::endLoop(loop_);
  }
  ServerControl(const ServerControl&) = delete;
  ServerControl& operator=(const ServerControl&) = delete;

  bool ready() {
    if (loop_ == nullptr || context_ == nullptr) return false;
    pa_threaded_mainloop_lock(loop_);
    const bool ready = pa_context_get_state(context_) == PA_CONTEXT_READY;
    pa_threaded_mainloop_unlock(loop_);
    return ready;
  }

  // True once the server made the sink.
  bool addSink(const std::string& name) {
    struct Loading {
      pa_threaded_mainloop* loop;
      bool loaded = false;
    } loading{loop_};
    pa_threaded_mainloop_lock(loop_);
    pa_operation* operation = pa_context_load_module(
        context_, "module-null-sink", ("sink_name=" + name).c_str(),
        [](pa_context*, std::uint32_t index, void* userdata) {
          auto& loading = *static_cast<Loading*>(userdata);
          loading.loaded = index != PA_INVALID_INDEX;
          pa_threaded_mainloop_signal(loading.loop, 0);
        },
        &loading);
    while (operation != nullptr && pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
      pa_threaded_mainloop_wait(loop_);
    }
    if (operation != nullptr) pa_operation_unref(operation);
    pa_threaded_mainloop_unlock(loop_);
    return loading.loaded;
  }

 private:
  static void stateChanged(pa_context*, void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
  }

  pa_threaded_mainloop* loop_;
  pa_context* context_ = nullptr;
};

class AudioHardwareLiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.start()) << "the sound server never answered";
    const auto file = folder_ / "tone.wav";
    auto writer = PCMFileWriter::create(file, {48000, 1}, PCMBitDepth::int16);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->write(std::vector<float>(48000 * 20, 0.1F)));
    ASSERT_TRUE(writer->finish());
  }

  pid_t startPlayer() {
    return spawnProgram(
        {"paplay", std::string("--device=") + PulseTestServer::sinkName, (folder_ / "tone.wav").string()},
        {"PULSE_SERVER=" + server_.address()});
  }

  testing::TemporaryFolder folder_;
  PulseTestServer server_{folder_.path()};
};

TEST_F(AudioHardwareLiveTest, APlayerIsAProcessObjectThatRunsOutput) {
  LiveAudioHardware hardware;
  const pid_t player = startPlayer();
  std::optional<AudioProcessInfo> found;
  const bool playing = eventually([&] {
    const auto id = AudioSystem::processObject(hardware, player);
    if (!id || !*id) return false;
    const auto info = AudioProcessInfo::read(hardware, **id);
    if (!info || !info->isRunningOutput) return false;
    found = *info;
    return true;
  });
  endProgram(player);
  ASSERT_TRUE(playing) << "the player never showed as a process that runs output";
  EXPECT_EQ(found->pid, player);
  EXPECT_TRUE(found->isRunning);
  EXPECT_FALSE(found->isRunningInput);
  const auto all = AudioProcessInfo::readAll(hardware);
  ASSERT_TRUE(all) << all.error().errorDescription();
}

TEST_F(AudioHardwareLiveTest, TheNullSinkIsTheDefaultDevice) {
  LiveAudioHardware hardware;
  const auto id = AudioSystem::defaultOutputDeviceID(hardware);
  ASSERT_TRUE(id && *id) << (id ? "no default device" : id.error().errorDescription());
  const auto info = AudioDeviceInfo::read(hardware, **id);
  ASSERT_TRUE(info) << info.error().errorDescription();
  EXPECT_EQ(info->uid, PulseTestServer::sinkName);
  EXPECT_GT(info->nominalSampleRate, 0);
  EXPECT_TRUE(info->isAlive);
  EXPECT_TRUE(info->hasOutputStreams);
  EXPECT_FALSE(info->hasInputStreams);
  const auto wrong = AudioObject(hardware, **id).propertyValue<std::uint32_t>(AudioProperty::nominalSampleRate);
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().status, AudioStatusCode::badPropertySize);
  EXPECT_EQ(AudioObject(hardware, 0x0FFFFFF).propertyValue<double>(AudioProperty::nominalSampleRate).error().status,
            AudioStatusCode::badObject);
}

TEST_F(AudioHardwareLiveTest, ListenersHearProcessesComeAndGoUntilCancelled) {
  ServerControl control;
  ASSERT_TRUE(control.ready()) << "the test's own client could not connect";
  LiveAudioHardware hardware;
  Deliveries cancelled;
  Deliveries kept;
  // The device list as well: the sinks the test adds mark how far the announcements have come.
  const std::vector<std::uint32_t> selectors{AudioProperty::processObjectList, AudioProperty::devices};
  auto first = PropertyListener::make(hardware, AudioObjects::systemObject, selectors, AudioObjects::globalScope, 0,
                                      cancelled.handler());
  auto second = PropertyListener::make(hardware, AudioObjects::systemObject, selectors, AudioObjects::globalScope, 0,
                                       kept.handler());
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(AudioSystem::processObjectIDs(hardware));  // connected, so that the player's arrival is a change
  // A player is stopped only once the listener heard it come, so that its going is a change too: one
  // that lived between two looks at the server is never announced. A sink added after the server let
  // the player go is announced with its going or after it, so once the listener heard the sink, it
  // heard all the player brought. Returns how many changes of the process list that was.
  std::size_t marks = 0;
  const auto playBriefly = [&](Deliveries& listener) -> std::size_t {
    const std::size_t before = listener.announced(AudioProperty::processObjectList);
    const pid_t player = startPlayer();
    const auto shows = [&](bool present) {
      const auto id = AudioSystem::processObject(hardware, player);
      return id && id->has_value() == present;
    };
    const bool heard = listener.waitForAnnounced(AudioProperty::processObjectList, before + 1) &&
                       eventually([&] { return shows(true); });
    endProgram(player);
    EXPECT_TRUE(heard) << "the player never showed as a process object";
    EXPECT_TRUE(eventually([&] { return shows(false); })) << "the server kept the player after it ended";
    ++marks;
    EXPECT_TRUE(control.addSink("quorvel_mark" + std::to_string(marks)));
    EXPECT_TRUE(listener.waitForAnnounced(AudioProperty::devices, marks)) << "the added sink was never announced";
    return listener.announced(AudioProperty::processObjectList) - before;
  };
  EXPECT_GE(playBriefly(cancelled), 2U) << "the listener did not hear the player come and go";
  // Both heard the same; nothing is on its way to the cancelled one.
  ASSERT_TRUE(kept.waitForAnnounced(AudioProperty::devices, marks));
  (*first)->cancel();
  const std::size_t heard = cancelled.count();
  EXPECT_GE(playBriefly(kept), 2U) << "the kept listener did not hear the player come and go";
  EXPECT_EQ(cancelled.count(), heard);
}

TEST_F(AudioHardwareLiveTest, AServerThatComesBackIsAnnounced) {
  LiveAudioHardware hardware(std::chrono::milliseconds(500));
  Deliveries restarts;
  auto listener = PropertyListener::make(hardware, AudioObjects::systemObject, {AudioProperty::serviceRestarted},
                                         AudioObjects::globalScope, 0, restarts.handler());
  ASSERT_TRUE(listener);
  ASSERT_TRUE(AudioSystem::deviceIDs(hardware));
  server_.stop();
  const auto gone = AudioSystem::deviceIDs(hardware);
  ASSERT_FALSE(gone);
  EXPECT_TRUE(gone.error().status == AudioStatusCode::notRunning || gone.error().status == AudioStatusCode::notReady);
  ASSERT_TRUE(server_.start()) << "the sound server never answered again";
  ASSERT_TRUE(restarts.waitFor(1)) << "the server's return was never announced";
  EXPECT_TRUE(AudioSystem::deviceIDs(hardware));
}

}  // namespace
}  // namespace quorvel
