#pragma once
// Capture options and shortcuts in memory, with a count of option saves (shortcut saves are not
// counted). Safe to call from any thread.
#include <unordered_map>

#include "CaptureBar/Settings/CaptureSettingsStoring.h"
#include "QuorvelCore/Concurrency/Locked.h"

namespace quorvel {

class InMemoryCaptureSettings final : public CaptureSettingsStoring {
 public:
  explicit InMemoryCaptureSettings(CaptureOptions options) : state_(State{options, 0, {}}) {}

  CaptureOptions loadCaptureOptions() override;
  void saveCaptureOptions(const CaptureOptions& options) override;
  std::optional<KeyCombination> loadShortcut(const HotKeyName& name) override;
  void saveShortcut(const std::optional<KeyCombination>& combination, const HotKeyName& name) override;

  // How many times the options were saved.
  int saveCount() const;

 private:
  struct State {
    CaptureOptions options;
    int saves = 0;
    std::unordered_map<HotKeyName, KeyCombination> shortcuts;
  };
  Locked<State> state_;
};

}  // namespace quorvel
