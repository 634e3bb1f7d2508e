#pragma once
// Opening at login through the XDG autostart folder: our entry is
// `$XDG_CONFIG_HOME/autostart/<bundle id>.desktop` (~/.config when the variable is unset or not absolute),
// written whole and renamed into place, and it starts this executable in the environment it needs, with
// the one switch that marks a launch at login. The entry counts as on while it exists without
// `Hidden=true`; an entry that is not ours is read the same way, and registering replaces it with ours.
// Errors carry the errno value.
#include <filesystem>
#include <string>

#include "ProductUI/Models/Settings/LoginItemControlling.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

class LiveLoginItem final : public LoginItemControlling {
 public:
  // `executable` is what the entry starts; normally `runningExecutable()`.
  LiveLoginItem(ProductIdentity identity, std::filesystem::path executable);

  // The file of this process, resolved through /proc/self/exe.
  static std::filesystem::path runningExecutable();
  // The entry's file under the current environment.
  std::filesystem::path entryFile() const;
  // The entry's `Exec` value: `env` with the process environment the program needs, the executable
  // quoted as one argument, then the login switch.
  static std::string execValue(const std::filesystem::path& executable);

  LoginItemStatus status() const override;
  Expected<void, LoginItemError> registerItem() override;
  Expected<void, LoginItemError> unregisterItem() override;

 private:
  ProductIdentity identity_;
  std::filesystem::path executable_;
};

}  // namespace quorvel
