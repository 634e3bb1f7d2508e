#pragma once
// Where the capture options and the global shortcuts are kept between runs. Reading is tolerant and
// never fails: what is missing or unusable takes its default.
#include <optional>

#include "CaptureBar/Settings/CaptureOptions.h"
#include "CaptureBar/Keys/HotKeyName.h"
#include "CaptureBar/Keys/KeyCombination.h"

namespace quorvel {

class CaptureSettingsStoring {
 public:
  virtual ~CaptureSettingsStoring() = default;

  virtual CaptureOptions loadCaptureOptions() = 0;
  virtual void saveCaptureOptions(const CaptureOptions& options) = 0;
  // None when nothing usable is stored for the name.
  virtual std::optional<KeyCombination> loadShortcut(const HotKeyName& name) = 0;
  // None removes what is stored for the name.
  virtual void saveShortcut(const std::optional<KeyCombination>& combination, const HotKeyName& name) = 0;
};

}  // namespace quorvel
