#pragma once
// The capture options and the global shortcuts, kept in the settings store under the capture model's
// keys. Holds nothing but the store; safe from any thread as the store is.
#include <memory>

#include "CaptureBar/Settings/CaptureSettingsStoring.h"
#include "QuorvelCore/Settings/SettingsStorage.h"

namespace quorvel {

class LiveCaptureSettings final : public CaptureSettingsStoring {
 public:
  explicit LiveCaptureSettings(std::shared_ptr<SettingsStorage> storage) : storage_(std::move(storage)) {}

  // Missing or unusable values take their defaults.
  CaptureOptions loadCaptureOptions() override;
  // All seven keys, every time.
  void saveCaptureOptions(const CaptureOptions& options) override;
  // None unless both keys hold integers in range.
  std::optional<KeyCombination> loadShortcut(const HotKeyName& name) override;
  // None removes both keys.
  void saveShortcut(const std::optional<KeyCombination>& combination, const HotKeyName& name) override;

 private:
  std::shared_ptr<SettingsStorage> storage_;
};

}  // namespace quorvel
