#pragma once
// A dbus-daemon of the test's own, open to everyone but for the rules of `policy` (busconfig elements
// of the default context, such as <deny own="..."/>), for tests of code that talks D-Bus. It ends with
// the object.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "QuorvelCore/TemporaryFolder.h"

extern char** environ;

namespace quorvel {

class PrivateBus {
 public:
  explicit PrivateBus(const std::filesystem::path& folder, const std::string& policy = {}) {
    const auto config = folder / "bus.conf";
    testing::writeFile(config, R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:dir=)" + folder.string() +
                                   R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    )" + policy + R"(
  </policy>
</busconfig>
)");
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    const std::string configArgument = "--config-file=" + config.string();
    char* arguments[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(configArgument.c_str()),
                         const_cast<char*>("--nofork"), const_cast<char*>("--print-address"), nullptr};
    if (::posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, arguments, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    char c = 0;
    while (::read(output[0], &c, 1) == 1 && c != '\n') address_ += c;
    ::close(output[0]);
  }
  ~PrivateBus() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

// Points the system bus of code under test at another address for the object's life.
class SystemBusAddress {
 public:
  explicit SystemBusAddress(const std::string& address) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, address.c_str(), 1);
  }
  ~SystemBusAddress() {
    if (old_) {
      ::setenv(name, old_->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

 private:
  static constexpr const char* name = "DBUS_SYSTEM_BUS_ADDRESS";
  std::optional<std::string> old_;
};

}  // namespace quorvel
