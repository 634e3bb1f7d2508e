#pragma once
// A settings store that keeps its values in memory: for previews, samples and tests. Safe to share
// between threads.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "QuorvelCore/Settings/SettingsStorage.h"

namespace quorvel {

class InMemorySettingsStorage final : public SettingsStorage {
 public:
  std::optional<SettingsValue> value(std::string_view key) const override;
  void set(std::optional<SettingsValue> value, std::string_view key) override;

  // Every stored key, in ascending byte order.
  std::vector<std::string> keys() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, SettingsValue, std::less<>> values_;
};

}  // namespace quorvel
