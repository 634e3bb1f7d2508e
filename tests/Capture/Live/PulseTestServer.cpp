/*
 * Runs the daemon, the sine players and pactl as child processes that meet at one Unix socket in
 * the given folder. start() spawns the daemon and polls until it answers; players and pactl get
 * the same address through their environment. Players that started are kept in a list, so that the
 * destructor can end those still left.
 */
#include "Live/PulseTestServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace quorvel::testing {

PulseTestServer::PulseTestServer(std::filesystem::path folder) : folder_(std::move(folder)) {}

// The players go first: one whose server vanished would fail its write and exit with an error.
PulseTestServer::~PulseTestServer() {
  for (const pid_t player : players_) endProgram(player);
  endProgram(pid_);
}

std::string PulseTestServer::address() const { return "unix:" + (folder_ / "native").string(); }

bool PulseTestServer::start() {
  const std::filesystem::path socket = folder_ / "native";
  // A stopped server leaves its socket behind, which the started one replaces.
  std::filesystem::remove(socket);
  // -n leaves out the default script, so only the two modules given here load; without
  // daemonizing, pid_ is the daemon itself.
  pid_ = spawnProgram(
      {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--system=no",
       "--disable-shm=yes", "--load=module-native-protocol-unix socket=" + socket.string() + " auth-anonymous=1",
       std::string("--load=module-null-sink sink_name=") + sinkName + " format=float32le rate=48000 channels=2"},
      {"XDG_RUNTIME_DIR=" + folder_.string(), "HOME=" + folder_.string()}, folder_ / "server.log");
  if (pid_ <= 0) return false;
  ::setenv("PULSE_SERVER", address().c_str(), 1);
  // The socket can exist before the server answers, so a pactl call that succeeds decides.
  return eventually([&] { return std::filesystem::exists(socket); }) &&
         eventually([&] { return pactl({"info"}).has_value(); });
}

void PulseTestServer::stop() {
  endProgram(pid_);
  // Keeps the destructor from ending the same process number again.
  pid_ = -1;
}

pid_t PulseTestServer::startPlayer(const std::vector<std::string>& tones, const std::string& sink) {
  std::vector<std::string> arguments{QUORVEL_SINE_PLAYER, sink};
  arguments.insert(arguments.end(), tones.begin(), tones.end());
  const pid_t player = spawnProgram(arguments, {"PULSE_SERVER=" + address()},
                                    folder_ / ("player" + std::to_string(players_.size()) + ".log"));
  if (player > 0) players_.push_back(player);
  return player;
}

// The player blocks this signal before it opens inputs, so one sent early stays pending until the
// player waits for it.
void PulseTestServer::openLaterInputs(pid_t player) { ::kill(player, SIGUSR1); }

void PulseTestServer::endPlayer(pid_t player) {
  // A pid not in the list, such as one already ended, is left alone.
  if (std::erase(players_, player) > 0) endProgram(player);
}

std::optional<std::string> PulseTestServer::pactl(const std::vector<std::string>& arguments) {
  const std::filesystem::path output = folder_ / ("pactl" + std::to_string(pactlRuns_++) + ".txt");
  std::vector<std::string> command{"pactl"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const pid_t pid = spawnProgram(command, {"PULSE_SERVER=" + address()}, output);
  if (pid <= 0) return std::nullopt;
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  std::ifstream file(output);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace quorvel::testing
