#pragma once
// The capture settings model over a capture bar preview and a hot-key registrar double, for previews.
// Nothing in the running application builds it.
#include <memory>
#include <unordered_set>

#include "CaptureBar/Doubles/CaptureBarPreview.h"
#include "CaptureBar/Doubles/FakeHotKeyRegistrar.h"
#include "CaptureBar/SettingsPane/CaptureSettingsModel.h"

namespace quorvel {

struct CaptureSettingsSample {
  // `unavailable`: combinations the registrar cannot register; `heldBySystem`: the ones the desktop
  // keeps. The bar's shortcut is registered at once; a refusal is left as it is.
  CaptureSettingsSample(Executor& main, CaptureOptions options, std::unordered_set<KeyCombination> unavailable = {},
                        std::unordered_set<KeyCombination> heldBySystem = {});

  CaptureBarPreview bar;
  std::shared_ptr<FakeHotKeyRegistrar> keys;
  std::shared_ptr<CaptureSettingsModel> model;
};

}  // namespace quorvel
