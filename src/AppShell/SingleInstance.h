#pragma once
// One running application per person. On the session bus the application owns its bundle identifier
// and answers org.freedesktop.Application's Activate; a second launch calls Activate with its start-up
// id and ends. Without a bus an flock on a private file in $XDG_RUNTIME_DIR keeps the second launch
// out, which then ends without showing the first.
//
// Activate is the only call taken: Open and ActivateAction carry paths and commands from another
// program and are refused.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace quorvel {

class SingleInstance {
 public:
  // This process is the one instance for as long as the object lives.
  struct First {
    std::shared_ptr<SingleInstance> instance;
  };
  // Another instance runs (and was asked to show itself when a bus was there).
  struct Second {};
  // Neither the bus name nor the lock could be taken; `reason` says why.
  struct Refused {
    std::string reason;
  };
  using Claim = std::variant<First, Second, Refused>;
  // Given the start-up id of the launch that asked, possibly empty.
  using Activation = std::function<void(const std::string& startupID)>;

  // On the session bus when one answers, else through the lock file. `activate` runs on the main
  // thread. Needs the Qt application.
  static Claim claim(const std::string& bundleID, Activation activate);
  // The lock alone, for sessions without a bus: `folder`/<bundleID>.lock, a plain file of this user
  // with mode 0600, never reached through a link.
  static Claim claimLock(const std::filesystem::path& folder, const std::string& bundleID);

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  struct Held;
  explicit SingleInstance(std::unique_ptr<Held> held);

 private:
  std::unique_ptr<Held> held_;
};

}  // namespace quorvel
