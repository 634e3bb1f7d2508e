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

extern char** environ;

namespace quorvel::testing {

pid_t spawnProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment,
                   const std::filesystem::path& log) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment(extraEnvironment);
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!log.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

void endProgram(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

PulseTestServer::PulseTestServer(std::filesystem::path folder) : folder_(std::move(folder)) {}

PulseTestServer::~PulseTestServer() {
  for (const pid_t player : players_) endProgram(player);
  endProgram(pid_);
}

std::string PulseTestServer::address() const { return "unix:" + (folder_ / "native").string(); }

bool PulseTestServer::start() {
  const std::filesystem::path socket = folder_ / "native";
  pid_ = spawnProgram(
      {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--system=no",
       "--disable-shm=yes", "--load=module-native-protocol-unix socket=" + socket.string() + " auth-anonymous=1",
       std::string("--load=module-null-sink sink_name=") + sinkName + " format=float32le rate=48000 channels=2"},
      {"XDG_RUNTIME_DIR=" + folder_.string(), "HOME=" + folder_.string()}, folder_ / "server.log");
  if (pid_ <= 0) return false;
  ::setenv("PULSE_SERVER", address().c_str(), 1);
  return eventually([&] { return std::filesystem::exists(socket); }) &&
         eventually([&] { return pactl({"info"}).has_value(); });
}

pid_t PulseTestServer::startPlayer(const std::vector<std::string>& tones, const std::string& sink) {
  std::vector<std::string> arguments{QUORVEL_SINE_PLAYER, sink};
  arguments.insert(arguments.end(), tones.begin(), tones.end());
  const pid_t player = spawnProgram(arguments, {"PULSE_SERVER=" + address()},
                                    folder_ / ("player" + std::to_string(players_.size()) + ".log"));
  if (player > 0) players_.push_back(player);
  return player;
}

void PulseTestServer::endPlayer(pid_t player) {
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
