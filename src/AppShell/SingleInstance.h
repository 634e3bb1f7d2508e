#pragma once
// One running application per person, held two ways at once so that a launch with a session bus and
// one without keep each other out: an flock on a private file in $XDG_RUNTIME_DIR, and, when a bus
// answers, the bundle identifier on it, where the application answers org.freedesktop.Application's
// Activate. A later launch that finds either held ends; a person's launch on a bus first calls Activate
// with its start-up id, which shows the first instance when that one is on the bus too. A launch the
// desktop made at login ends quietly: it must not bring a window forward. Only a name that another
// connection owns means another instance: a bus that refuses the name by its policy, or does not
// answer, leaves the lock alone to keep a second launch out, and the log says why.
//
// Activate is the only call taken: Open and ActivateAction carry paths and commands from another
// program and are refused.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "ProductUI/Models/Settings/LaunchReason.h"

class QDBusConnection;

namespace quorvel {

class SingleInstance {
 public:
  // This process is the one instance for as long as the object lives.
  struct First {
    std::shared_ptr<SingleInstance> instance;
  };
  // Another instance runs (and, for a person's launch, was asked to show itself when a bus was there).
  struct Second {};
  // The lock or the application object on the bus cannot be had, or there is neither a bus nor a
  // runtime folder; `reason` says why.
  struct Refused {
    std::string reason;
  };
  using Claim = std::variant<First, Second, Refused>;
  // Given the start-up id of the launch that asked, possibly empty.
  using Activation = std::function<void(const std::string& startupID)>;

  // The lock in $XDG_RUNTIME_DIR and the name on the session bus. `activate` runs on the main thread.
  // Needs the Qt application.
  static Claim claim(const std::string& bundleID, LaunchReason reason, Activation activate);
  // The lock in `lockFolder` (none: a session without a runtime folder, where the bus alone keeps
  // the second launch out) and the name on `bus` when it is connected. Neither: refused. The lock is
  // `lockFolder`/<bundleID>.lock, a plain file of this user with mode 0600, never reached through a
  // link; one that is not so refuses the claim with the reason.
  static Claim claim(const std::string& bundleID, LaunchReason reason, const QDBusConnection& bus,
                     const std::optional<std::filesystem::path>& lockFolder, Activation activate);

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  struct Held;
  explicit SingleInstance(std::unique_ptr<Held> held);

 private:
  std::unique_ptr<Held> held_;
};

}  // namespace quorvel
