#pragma once
// The shell's one stored flag: whether the person has been through the welcome pages.
#include <memory>
#include <utility>
#include <string_view>

#include "QuorvelCore/Settings/SettingsStorage.h"

namespace quorvel {

class ShellSettings {
 public:
  struct Key {
    static constexpr std::string_view welcomeSeen = "shell.welcomeSeen";
  };

  explicit ShellSettings(std::shared_ptr<SettingsStorage> storage) : storage_(std::move(storage)) {}

  // False while the flag is absent or holds another kind than a Boolean.
  bool hasSeenWelcome() const { return storage_->boolValue(Key::welcomeSeen).value_or(false); }
  // Nothing clears the flag again.
  void markWelcomeSeen() { storage_->set(SettingsValue(true), Key::welcomeSeen); }

 private:
  std::shared_ptr<SettingsStorage> storage_;
};

}  // namespace quorvel
