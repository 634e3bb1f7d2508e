// Against a sound server of the test's own: a PulseAudio daemon with a null sink, started, killed and
// started again here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "AudioHardware/PropertyListener.h"
#include "ListenerDeliveries.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "QuorvelCore/TestPrograms.h"

namespace quorvel {
namespace {

using Deliveries = testing::ListenerDeliveries;
using testing::endProgram;
using testing::eventually;
using testing::spawnProgram;

class SoundServer {
 public:
  explicit SoundServer(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ~SoundServer() { endProgram(pid_); }

  void start() {
    std::filesystem::remove(socket());
    pid_ = spawnProgram(
        {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--system=no",
         "--disable-shm=yes", "--load=module-native-protocol-unix socket=" + socket().string() + " auth-anonymous=1",
         "--load=module-null-sink sink_name=quorvel_null"},
        {"XDG_RUNTIME_DIR=" + folder_.string(), "HOME=" + folder_.string()}, folder_ / "server.log");
    ASSERT_GT(pid_, 0);
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(socket()); })) << "the sound server never listened";
  }
  void kill() {
    endProgram(pid_);
    pid_ = -1;
  }
  std::string address() const { return "unix:" + socket().string(); }

 private:
  std::filesystem::path socket() const { return folder_ / "native"; }

  std::filesystem::path folder_;
  pid_t pid_ = -1;
};

class AudioHardwareLiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.start();
    ::setenv("PULSE_SERVER", server_.address().c_str(), 1);
    const auto file = folder_ / "tone.wav";
    auto writer = PCMFileWriter::create(file, {48000, 1}, PCMBitDepth::int16);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->write(std::vector<float>(48000 * 20, 0.1F)));
    ASSERT_TRUE(writer->finish());
  }

  pid_t startPlayer() {
    return spawnProgram({"paplay", "--device=quorvel_null", (folder_ / "tone.wav").string()},
                        {"PULSE_SERVER=" + server_.address()});
  }

  testing::TemporaryFolder folder_;
  SoundServer server_{folder_.path()};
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
  EXPECT_EQ(info->uid, "quorvel_null");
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
  LiveAudioHardware hardware;
  Deliveries cancelled;
  Deliveries kept;
  auto first = PropertyListener::make(hardware, AudioObjects::systemObject, {AudioProperty::processObjectList},
                                      AudioObjects::globalScope, 0, cancelled.handler());
  auto second = PropertyListener::make(hardware, AudioObjects::systemObject, {AudioProperty::processObjectList},
                                       AudioObjects::globalScope, 0, kept.handler());
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(AudioSystem::processObjectIDs(hardware));  // connected, so that the player's arrival is a change
  // Each player is seen before it is stopped, so that it comes and goes as two changes; false when it
  // never showed.
  const auto playBriefly = [&] {
    const pid_t player = startPlayer();
    const bool seen = eventually([&] {
      const auto id = AudioSystem::processObject(hardware, player);
      return id && id->has_value();
    });
    endProgram(player);
    return seen;
  };
  ASSERT_TRUE(playBriefly()) << "the player never showed as a process object";
  ASSERT_TRUE(cancelled.waitFor(2)) << "the listener never heard the player come and go";
  (*first)->cancel();
  const std::size_t heard = cancelled.count();
  const std::size_t keptBefore = kept.count();
  // A client can show its process ID only after it appeared, which is one more change.
  ASSERT_TRUE(playBriefly()) << "the player never showed as a process object";
  ASSERT_TRUE(kept.waitFor(keptBefore + 2)) << "the kept listener never heard the player come and go";
  EXPECT_EQ(cancelled.count(), heard);
}

TEST_F(AudioHardwareLiveTest, AServerThatComesBackIsAnnounced) {
  LiveAudioHardware hardware(std::chrono::milliseconds(500));
  Deliveries restarts;
  auto listener = PropertyListener::make(hardware, AudioObjects::systemObject, {AudioProperty::serviceRestarted},
                                         AudioObjects::globalScope, 0, restarts.handler());
  ASSERT_TRUE(listener);
  ASSERT_TRUE(AudioSystem::deviceIDs(hardware));
  server_.kill();
  const auto gone = AudioSystem::deviceIDs(hardware);
  ASSERT_FALSE(gone);
  EXPECT_TRUE(gone.error().status == AudioStatusCode::notRunning || gone.error().status == AudioStatusCode::notReady);
  server_.start();
  ASSERT_TRUE(restarts.waitFor(1)) << "the server's return was never announced";
  EXPECT_TRUE(AudioSystem::deviceIDs(hardware));
}

}  // namespace
}  // namespace quorvel
